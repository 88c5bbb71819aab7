# Tests of the framework core. Each binary gets a folder of its own, since config.ini and the
# folder TEMP are looked for beside the program.
function(fwcore_add_test name)
  pluvet_add_test(NAME ${name} SOURCES ${ARGN} LIBS framework)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}/bin)
endfunction()

fwcore_add_test(fwcore_winini_test ${CMAKE_CURRENT_LIST_DIR}/tst_winini.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp)
fwcore_add_test(fwcore_mensagens_test ${CMAKE_CURRENT_LIST_DIR}/tst_mensagens.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp)
fwcore_add_test(fwcore_nucleo_test ${CMAKE_CURRENT_LIST_DIR}/tst_nucleo.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp)
fwcore_add_test(fwcore_conexao_test ${CMAKE_CURRENT_LIST_DIR}/tst_conexao.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp)
fwcore_add_test(fwcore_datadiff_test ${CMAKE_CURRENT_LIST_DIR}/tst_datadiff.cpp)

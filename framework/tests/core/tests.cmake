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

# On the embedded engine with the product database's schema, in a test installation of their own.
# The check runs at the end of the top-level configure, once every folder is read.
set(FWCORE_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "framework core test sources")
function(fwcore_add_db_tests)
  if(NOT TARGET pluvet_test_installation)
    return()
  endif()
  foreach(name sql parametro guarda)
    fwcore_add_test(fwcore_${name}_test ${FWCORE_TESTS_DIR}/tst_${name}.cpp ${FWCORE_TESTS_DIR}/fixture.cpp
                    ${FWCORE_TESTS_DIR}/dbfixture.cpp ${PLUVET_DB_RESOURCES})
    target_link_libraries(fwcore_${name}_test PRIVATE pluvet_test_installation)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL fwcore_add_db_tests)

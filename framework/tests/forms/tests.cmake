# Tests of the framework windows and the start-up sequence. Each binary gets a folder of its own,
# since config.ini and the folder TEMP are looked for beside the program.
function(fwforms_add_test name)
  pluvet_add_test(NAME ${name} SOURCES ${ARGN} ${CMAKE_CURRENT_LIST_DIR}/formsfixture.cpp LIBS framework)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}/bin)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endfunction()

fwforms_add_test(fwforms_baseforms_test ${CMAKE_CURRENT_LIST_DIR}/tst_baseforms.cpp)
fwforms_add_test(fwforms_selecionafilial_test ${CMAKE_CURRENT_LIST_DIR}/tst_selecionafilial.cpp)

# The tests on a database of their own need the embedded server and the product schema.
if(TARGET pluvet_test_installation)
  function(fwforms_add_db_test name)
    fwforms_add_test(${name} ${ARGN} ${CMAKE_CURRENT_LIST_DIR}/dbfixture.cpp ${PLUVET_DB_RESOURCES})
    target_link_libraries(${name} PRIVATE pluvet_test_installation)
  endfunction()
  fwforms_add_db_test(fwforms_computadores_test ${CMAKE_CURRENT_LIST_DIR}/tst_computadores.cpp)
  fwforms_add_db_test(fwforms_conectar_test ${CMAKE_CURRENT_LIST_DIR}/tst_conectar.cpp ${CMAKE_CURRENT_LIST_DIR}/startfixture.cpp)
  fwforms_add_db_test(fwforms_conectar_falhas_test ${CMAKE_CURRENT_LIST_DIR}/tst_conectar_falhas.cpp ${CMAKE_CURRENT_LIST_DIR}/startfixture.cpp)
endif()

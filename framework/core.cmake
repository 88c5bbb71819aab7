# Core of the framework: core object, connection object, settings reader, messages, parameter
# rows, data module, server-date guard.
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aspas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conexao_caixas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conexao_sql.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datadiff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delphitext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmaguardar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servidordata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tconexao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tdmdataaccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmsn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tnucleo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tparametro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twinini.cpp
)
list(APPEND FRAMEWORK_TESTS_CMAKE ${CMAKE_CURRENT_LIST_DIR}/tests/core/tests.cmake)

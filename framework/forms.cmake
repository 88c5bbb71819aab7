# Brevot's framework windows: the base forms, the weight and quotation forms, the server list
# and workstation dialogs, and the start-up connection sequence.
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/baseform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themewidgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datasource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/untpadraocomum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/untpadraodlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/untpadraograva.cpp
  ${CMAKE_CURRENT_LIST_DIR}/untpadrao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/untpadraolista.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ufrmexibepeso.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uorcamento.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servidoreslocais.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmselecionafilial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listacomputadores.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmtbcomputadorselecionedlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conexao_conectar.cpp
)
list(APPEND FRAMEWORK_TESTS_CMAKE ${CMAKE_CURRENT_LIST_DIR}/tests/forms/tests.cmake)

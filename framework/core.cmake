# Core of the framework: core object, connection object, settings reader, messages, parameter
# rows, data module, server-date guard.
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aspas.cpp
)

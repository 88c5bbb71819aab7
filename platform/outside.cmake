# The stand-ins for the outside world: ODBC data sources, Paradox tables, SQL Server discovery
# and the label printer's port.
list(APPEND PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/odbcsources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paradox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlserverbrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printerport.cpp
)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/outside_tests.cmake)
  list(APPEND PLATFORM_TESTS_CMAKE ${CMAKE_CURRENT_LIST_DIR}/tests/outside_tests.cmake)
endif()

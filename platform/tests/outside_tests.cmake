# A damaged table that crashed the reader fails the test; one that hung it fails at the timeout.
pluvet_add_test(NAME platform_paradox_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_paradox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixtures/paradox.qrc LIBS platform TIMEOUT 60)
pluvet_add_test(NAME platform_odbcsources_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_odbcsources.cpp LIBS platform)
pluvet_add_test(NAME platform_sqlserverbrowser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sqlserverbrowser.cpp LIBS platform)
pluvet_add_test(NAME platform_printerport_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_printerport.cpp LIBS platform)
# Each case of the start-up test starts the probe afresh: unixODBC reads its variables once.
add_executable(platform_odbc_startup_probe ${CMAKE_CURRENT_LIST_DIR}/odbc_startup_probe.cpp)
target_link_libraries(platform_odbc_startup_probe PRIVATE platform)
pluvet_add_test(NAME platform_odbc_startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_odbcstartup.cpp LIBS platform)
target_compile_definitions(platform_odbc_startup_test PRIVATE ODBC_STARTUP_PROBE="$<TARGET_FILE:platform_odbc_startup_probe>")
add_dependencies(platform_odbc_startup_test platform_odbc_startup_probe)
# Every writer of the platform on a disk that runs out (a small file system, a file size limit).
pluvet_add_test(NAME platform_fulldisk_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fulldisk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/limitedspace.h ${CMAKE_CURRENT_LIST_DIR}/writers.h LIBS platform)
# The file writer: links, long names, protected files (as a user without root), a killed writer.
pluvet_add_test(NAME platform_atomicfile_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_atomicfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/limitedspace.h ${CMAKE_CURRENT_LIST_DIR}/withoutroot.h ${CMAKE_CURRENT_LIST_DIR}/writers.h LIBS platform)

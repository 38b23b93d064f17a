# The leaderboard server: a library (store, queue, verifier, API) the tests share, and vexmoor-server. It
# verifies runs with the game's own run player, so it links the runs library.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(nlohmann_json 3 REQUIRED)

file(GLOB SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp)
list(FILTER SERVER_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(vexserver STATIC ${SERVER_SOURCES})
target_compile_options(vexserver PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexserver PUBLIC vexruns PkgConfig::SQLITE3 PkgConfig::LIBPQ PkgConfig::LIBCRYPTO PkgConfig::HTTPLIB
                                       nlohmann_json::nlohmann_json Threads::Threads)

add_executable(vexmoor-server ${CMAKE_SOURCE_DIR}/src/server/main.cpp)
target_compile_options(vexmoor-server PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexmoor-server PRIVATE vexserver)
set_target_properties(vexmoor-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexmoor-server vexmoor-data)

# Installed like the game's programs: the server under lib/vexmoor-server, finding the game's data beside it
# through the link lib/vexmoor-server/data to share/vexmoor/data, and its command in bin (it is no game, so
# not in the game's directory when a distribution puts that in games).
set(VEXMOOR_SERVER_BINDIR bin CACHE STRING "Directory of the vexmoor-server command, below the install prefix")
add_dependencies(vexmoor-installable vexmoor-server)
file(RELATIVE_PATH _server_from_bindir /prefix/${VEXMOOR_SERVER_BINDIR} /prefix/lib/vexmoor-server/vexmoor-server)
file(CREATE_LINK ${_server_from_bindir} ${VEXMOOR_LINKS}/vexmoor-server SYMBOLIC)
install(TARGETS vexmoor-server RUNTIME DESTINATION lib/vexmoor-server)
install(FILES ${VEXMOOR_LINKS}/data DESTINATION lib/vexmoor-server)
install(FILES ${VEXMOOR_LINKS}/vexmoor-server DESTINATION ${VEXMOOR_SERVER_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/vexmoor-server.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/server-api.md DESTINATION share/doc/vexmoor-server)

if(TARGET test_server)
  target_link_libraries(test_server PRIVATE vexserver)
  add_dependencies(test_server vexmoor-server vexmoor)
endif()

# The same API suite once more against a real PostgreSQL that the script starts and stops around it.
if(TARGET test_server)
  add_test(NAME server_api_postgres
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-postgres.sh $<TARGET_FILE:test_server>)
  set_tests_properties(server_api_postgres PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
endif()

# The upload checks' fuzz target needs the server library.
foreach(t fuzz_server_upload fuzzreplay_server_upload)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE vexserver)
  endif()
endforeach()

# The real game's --submit and --leaderboard against a real server on loopback.
if(VEXMOOR_TESTS)
  add_test(NAME e2e_server_submit
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/server_e2e.sh $<TARGET_FILE:vexmoor> $<TARGET_FILE:vexmoor-server>
                   ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/run_file/station1_complete.run)
  set_tests_properties(e2e_server_submit PROPERTIES TIMEOUT 120 ENVIRONMENT "ALSOFT_DRIVERS=null")
endif()

if(TARGET bench_server)
  target_link_libraries(bench_server PRIVATE vexserver)
  target_compile_definitions(bench_server PRIVATE VEXMOOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                  VEXMOOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_server vexmoor-data)
endif()

# The server's web page in a real headless Chromium, driven by puppeteer-core from npm; a fixture installs
# the pinned packages into the build dir first.
if(VEXMOOR_TESTS)
  add_test(NAME web_page_npm_install COMMAND sh ${CMAKE_SOURCE_DIR}/tests/web/install.sh ${CMAKE_BINARY_DIR}/web-test)
  set_tests_properties(web_page_npm_install PROPERTIES TIMEOUT 600 FIXTURES_SETUP web_page_npm)
  add_test(NAME web_page_chromium
           COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/page_test.js $<TARGET_FILE:vexmoor-server>
                   ${CMAKE_SOURCE_DIR}/tests/replay/golden/station1_complete.run ${CMAKE_BINARY_DIR}/web-page.png)
  set_tests_properties(web_page_chromium PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED web_page_npm
                       ENVIRONMENT "NODE_PATH=${CMAKE_BINARY_DIR}/web-test/node_modules;ALSOFT_DRIVERS=null")
endif()

# The records service korvale-records: HTTP on cpp-httplib, JSON by
# nlohmann-json, SQLite and PostgreSQL (libpq), digests by OpenSSL. Built
# when its libraries are there (scripts/install-deps.sh build installs them).
find_package(PkgConfig QUIET)
find_package(nlohmann_json 3 QUIET)
find_package(OpenSSL QUIET COMPONENTS Crypto)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
  pkg_check_modules(SQLITE3 QUIET IMPORTED_TARGET sqlite3)
  pkg_check_modules(LIBPQ QUIET IMPORTED_TARGET libpq)
endif()
if(HTTPLIB_FOUND AND SQLITE3_FOUND AND LIBPQ_FOUND AND nlohmann_json_FOUND AND OpenSSL_FOUND)
  set(service_found ON)
else()
  set(service_found OFF)
endif()
option(KORVALE_RECORDS_SERVICE "Build the records service korvale-records" ${service_found})
if(NOT KORVALE_RECORDS_SERVICE)
  message(STATUS "Records service not built (needs libcpp-httplib-dev, nlohmann-json3-dev, libsqlite3-dev, libpq-dev)")
  return()
endif()

add_library(korvale_service STATIC service/api.cpp service/crypto.cpp service/database.cpp service/limits.cpp
  service/page.cpp service/rules.cpp service/store.cpp service/verifier.cpp io/cp437.cpp)
target_include_directories(korvale_service PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(korvale_service PUBLIC PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::LIBPQ
  nlohmann_json::nlohmann_json OpenSSL::Crypto)
add_executable(korvale-records service/main.cpp)
target_link_libraries(korvale-records PRIVATE korvale_service)
target_compile_definitions(korvale-records PRIVATE KORVALE_VERSION="${PROJECT_VERSION}")
set_target_properties(korvale-records PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

configure_file(service/korvale-records.8.in ${CMAKE_BINARY_DIR}/share/korvale-records.8 @ONLY)
install(TARGETS korvale-records RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/share/korvale-records.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES service/korvale-records.service DESTINATION lib/systemd/system)

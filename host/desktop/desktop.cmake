# The desktop executable: the game in an SDL2 window. Its application id
# names the window's class, the desktop file, the metainfo and the icons.
set(APP_ID org.korvale.Korvale)
find_package(SDL2 REQUIRED)
# The host but its main(), in a library that the desktop benchmark shares.
set(DESKTOP_HOST_SOURCES ${DESKTOP_SOURCES})
list(FILTER DESKTOP_HOST_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(korvale_desktop_host OBJECT ${DESKTOP_HOST_SOURCES} ${GEN}/windowicon.cpp)
# The records service's client: cpp-httplib (with its TLS) and nlohmann-json.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(korvale_desktop_host PUBLIC korvale_recorder korvale_pad SDL2::SDL2 PkgConfig::HTTPLIB
  nlohmann_json::nlohmann_json)
add_executable(korvale host/desktop/main.cpp)
target_link_libraries(korvale PRIVATE korvale_desktop_host)
set_target_properties(korvale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The installed help files' folder, relative to the prefix and absolute; the
# build tree, whose game folder holds the help files of an uninstalled build.
target_compile_definitions(korvale_desktop_host PUBLIC
  KORVALE_VERSION="${PROJECT_VERSION}"
  KORVALE_APP_ID="${APP_ID}"
  KORVALE_DATA_SUBDIR="${CMAKE_INSTALL_DATADIR}/korvale"
  KORVALE_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/korvale"
  KORVALE_BUILD_DIR="${CMAKE_BINARY_DIR}")
include(host/desktop/install.cmake)

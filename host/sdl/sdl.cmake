# The desktop executable: the game in an SDL2 window.
find_package(SDL2 REQUIRED)
add_executable(korvale ${SDL_SOURCES} ${GEN}/windowicon.cpp)
target_link_libraries(korvale PRIVATE korvale_script SDL2::SDL2)
set_target_properties(korvale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The installed help files' folder, relative to the prefix and absolute; the
# build tree, whose game folder holds the help files of an uninstalled build.
target_compile_definitions(korvale PRIVATE
  KORVALE_VERSION="${PROJECT_VERSION}"
  KORVALE_DATA_SUBDIR="${CMAKE_INSTALL_DATADIR}/korvale"
  KORVALE_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/korvale"
  KORVALE_BUILD_DIR="${CMAKE_BINARY_DIR}")

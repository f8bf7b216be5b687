# The desktop executable: the game in an SDL2 window.
find_package(SDL2 REQUIRED)
add_executable(korvale ${SDL_SOURCES})
target_link_libraries(korvale PRIVATE korvale_game SDL2::SDL2)
set_target_properties(korvale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

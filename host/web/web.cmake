# The web host: korvale.html, .js, .wasm and .data (the help texts), with our
# own page and glue (both shrunk by host/web/minify.js with Debian's terser);
# beside them the NOTICE, the web app manifest, the icons, the chart library
# that the Statistics panel loads when it opens (Debian's libjs-dygraphs) and
# the service worker that keeps them all for offline use.
set(DYGRAPH_JS /usr/share/javascript/dygraphs/dygraph.min.js)
if(NOT EXISTS ${DYGRAPH_JS})
  message(FATAL_ERROR "The web build needs ${DYGRAPH_JS} (Debian package libjs-dygraphs)")
endif()
if(NOT EXISTS /usr/share/nodejs/terser)
  message(FATAL_ERROR "The web build needs /usr/share/nodejs/terser (Debian package node-terser)")
endif()
find_program(NODE node REQUIRED)
set(WEB_DIR ${CMAKE_SOURCE_DIR}/host/web)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
add_executable(korvale ${WEB_SOURCES})
target_link_libraries(korvale PRIVATE korvale_recorder korvale_pad)
add_dependencies(korvale help_files icons)
set_target_properties(korvale PROPERTIES
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${WEB_DIR}/shell.html;${WEB_DIR}/eager.js;${WEB_DIR}/webpage.js;${WEB_DIR}/webhost.js;${WEB_DIR}/recordings.js;${WEB_DIR}/touch.js;${WEB_DIR}/statistics.js;${WEB_DIR}/ranked.js;${WEB_DIR}/korvale.webmanifest;\
${WEB_DIR}/sw.js;${WEB_DIR}/offline.cmake;${WEB_DIR}/minify.js;${HELP_FILES};${ICON_FILES}"
  # The linker's JS passes at -O1 and above need acorn from Debian's node modules.
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
# The download is kept small: the game compiled for size with link-time
# optimisation (nothing in it throws or casts), the smaller allocator, only
# the browser's start-up code.
# Asyncify rewinds only through direct calls: no wait or delay is reached
# through a function pointer (the stroked font's line callback only draws).
foreach(target korvale_game korvale_machine korvale_recorder korvale_pad korvale)
  target_compile_options(${target} PRIVATE -Oz -flto -fno-exceptions -fno-rtti)
endforeach()
set(WEB_LINK_OPTIONS -Oz -flto -sENVIRONMENT=web -sTEXTDECODER=2 -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT
  -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sMINIFY_HTML=0)
# The program's fsync never suspends it (the page's store calls back at once
# outside its own stores, and the program never runs within one): left out of
# asyncify's rewriting, with the saves that call it.
# The glue reads of Module only what the page gives it, and binaryen goes
# over the code once more after asyncify's rewriting.
target_link_options(korvale PRIVATE
  ${WEB_LINK_OPTIONS}
  -sASYNCIFY_REMOVE=fsync
  -sINCOMING_MODULE_JS_API=[instantiateWasm,preRun,locateFile]
  -sBINARYEN_EXTRA_PASSES=--flatten,--rereloop,-Oz,-Oz,-Oz
  -lidbfs.js
  "SHELL:--shell-file ${WEB_DIR}/shell.html"
  "SHELL:--extern-pre-js ${WEB_DIR}/eager.js"
  "SHELL:--pre-js ${WEB_DIR}/webpage.js"
  "SHELL:--pre-js ${WEB_DIR}/recordings.js"
  "SHELL:--pre-js ${WEB_DIR}/touch.js"
  "SHELL:--pre-js ${WEB_DIR}/statistics.js"
  "SHELL:--pre-js ${WEB_DIR}/ranked.js"
  "SHELL:--pre-js ${WEB_DIR}/webhost.js"
  "SHELL:--preload-file ${GAME_DIR}/KORVALE.CPT@/help/KORVALE.CPT"
  "SHELL:--preload-file ${GAME_DIR}/KORVALEI.CPT@/help/KORVALEI.CPT")
add_custom_command(TARGET korvale POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/NOTICE ${CMAKE_BINARY_DIR}/NOTICE
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/korvale.webmanifest ${CMAKE_BINARY_DIR}/korvale.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DYGRAPH_JS} ${CMAKE_BINARY_DIR}/dygraph.min.js
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${NODE} ${WEB_DIR}/minify.js ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${WEB_DIR}/sw.js -P ${WEB_DIR}/offline.cmake)

# The floor of the first frame, for tests/web/measure.js (built on demand):
# a page with the same flags that only shows one frame.
set(FLOOR_DIR ${CMAKE_SOURCE_DIR}/tests/web/floor)
add_executable(korvale-floor EXCLUDE_FROM_ALL ${FLOOR_DIR}/floor.cpp)
set_target_properties(korvale-floor PROPERTIES SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${FLOOR_DIR}/floor.html CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
target_compile_options(korvale-floor PRIVATE -Oz -flto -fno-exceptions -fno-rtti)
target_link_options(korvale-floor PRIVATE ${WEB_LINK_OPTIONS} "SHELL:--shell-file ${FLOOR_DIR}/floor.html")

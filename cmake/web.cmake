# The web version: the game compiled to WebAssembly with emscripten, as a static bundle in
# site/ (index.html, the page's script, tarvolin.js, tarvolin.wasm and the art in tarvolin.data).
# Configured with the emscripten toolchain (the "web" preset); the art generator is built for
# the machine doing the build and run there.

# stb is header-only: the build machine's headers serve the browser build as well
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include /usr/local/include PATH_SUFFIXES stb
  REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/platform/web/page)

# ---------------------------------------------------------------------------------------------
# THE ART: artgen compiled with the build machine's own compiler, then run.
find_program(TARVOLIN_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(GLOB ARTGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artgen/*.cpp)
file(GLOB ARTGEN_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artgen/*.h)
set(HOST_ARTGEN ${CMAKE_BINARY_DIR}/host/artgen)
add_custom_command(OUTPUT ${HOST_ARTGEN}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${TARVOLIN_HOST_CXX} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR} -isystem ${STB_INCLUDE_DIR}
          ${ARTGEN_SOURCES} -o ${HOST_ARTGEN}
  DEPENDS ${ARTGEN_SOURCES} ${ARTGEN_HEADERS}
  COMMENT "Building the art generator for this machine")
set(WEB_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(WEB_ART_STAMP ${WEB_ART_DIR}/res/.stamp)
add_custom_command(OUTPUT ${WEB_ART_STAMP}
  COMMAND ${HOST_ARTGEN} ${WEB_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_ART_STAMP}
  DEPENDS ${HOST_ARTGEN}
  COMMENT "Drawing the game's art")
add_custom_target(web_art DEPENDS ${WEB_ART_STAMP})

# ---------------------------------------------------------------------------------------------
# THE GAME: the engine, the platform parts the browser uses, the web app.
file(GLOB_RECURSE WEB_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX "/platform/desktop/")
add_executable(tarvolin_web app/tarvolin_web.cpp app/runner_state.cpp ${WEB_ENGINE_SOURCES})
target_include_directories(tarvolin_web PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(tarvolin_web SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(tarvolin_web PRIVATE ${TARVOLIN_WARNINGS} -fexceptions)
# the art lies in the in-memory file system's root, where the game looks first
target_compile_definitions(tarvolin_web PRIVATE TARVOLIN_DATA_DIR="/")
set(WEB_EXPORTS _main _web_start _web_run _web_pointer _web_layout _web_test_tick _web_test_move
  _web_test_press _web_test_release _web_test_state _web_test_frame _web_storage_changed)
list(JOIN WEB_EXPORTS "," WEB_EXPORT_LIST)
# LZ4 packs the art (5.4 MB of bitmaps) into 1.5 MB, for hosts that serve files uncompressed
target_link_options(tarvolin_web PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sLZ4=1
  -sEXPORTED_FUNCTIONS=${WEB_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall,HEAPU8,HEAP32
  --preload-file ${WEB_ART_DIR}/res@/res
  --exclude-file ${WEB_ART_DIR}/res/.stamp)
set_target_properties(tarvolin_web PROPERTIES OUTPUT_NAME tarvolin SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR})
add_dependencies(tarvolin_web web_art)
# a new drawing of the art packs the data file again
set_property(TARGET tarvolin_web APPEND PROPERTY LINK_DEPENDS ${WEB_ART_STAMP})

# ---------------------------------------------------------------------------------------------
# THE PAGE: copied beside the game.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${WEB_PAGE_DIR}/*)
set(WEB_PAGE_OUTPUTS)
foreach(page_file ${WEB_PAGE_FILES})
  get_filename_component(name ${page_file} NAME)
  add_custom_command(OUTPUT ${WEB_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_file} ${WEB_SITE_DIR}/${name}
    DEPENDS ${page_file})
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE_DIR}/${name})
endforeach()
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUTPUTS})

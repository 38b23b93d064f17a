# The browser build (emcmake cmake): the framework without the desktop's rooms, the game, the runs library
# and the web host, linked into one WebAssembly module that the hand-written page in web/ loads. No
# threads (the page is served without cross-origin isolation), no GLFW (the page owns the canvas and the
# host takes its events through emscripten's html5 functions), sound through emscripten's OpenAL.
set(VEXMOOR_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

file(GLOB_RECURSE WEB_FRAMEWORK_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp ${CMAKE_SOURCE_DIR}/src/host/*.cpp ${CMAKE_SOURCE_DIR}/src/input/*.cpp
  ${CMAKE_SOURCE_DIR}/src/graphics/*.cpp ${CMAKE_SOURCE_DIR}/src/audio/*.cpp ${CMAKE_SOURCE_DIR}/src/net/*.cpp
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
# The desktop's window host and its OpenGL 1.1 backend stay out; the OpenAL device builds on emscripten's.
list(FILTER WEB_FRAMEWORK_SOURCES EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/(host/glfw|host/headless|host/web|graphics/gl11)/")
file(GLOB WEB_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/headless/*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*.cpp)
file(GLOB RUNS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runs/*.cpp)
# The leaderboard's command-line client is the desktop's.
list(FILTER RUNS_SOURCES EXCLUDE REGEX "/SubmitCommands\\.cpp$")

add_library(tarvek STATIC ${WEB_FRAMEWORK_SOURCES} ${WEB_HEADLESS_SOURCES})
target_include_directories(tarvek PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tarvek SYSTEM PUBLIC /usr/include/stb)
target_include_directories(tarvek SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/third_party/stb_vorbis)
target_compile_options(tarvek PRIVATE ${VEXMOOR_WARNINGS})

add_library(vexgame STATIC ${GAME_SOURCES})
target_compile_options(vexgame PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexgame PUBLIC tarvek)

add_library(vexruns STATIC ${RUNS_SOURCES})
target_compile_options(vexruns PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexruns PUBLIC vexgame)

# The host (src/host/web) and the program around it (src/runs/web: start-up, watching and replaying runs).
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/*.cpp ${CMAKE_SOURCE_DIR}/src/runs/web/*.cpp)
add_executable(vexmoor ${WEB_HOST_SOURCES})
target_compile_options(vexmoor PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexmoor PRIVATE vexruns)
set_target_properties(vexmoor PROPERTIES SUFFIX ".js")
target_link_options(vexmoor PRIVATE
  -lopenal -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -sMODULARIZE=0 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_vexmoor_web_resize,_vexmoor_web_visibility,_vexmoor_web_digest
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,UTF8ToString -sINVOKE_RUN=0
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1)

# The page, its script and the data packs beside the module. The page's files are copied whenever they
# change, whether the module is linked again or not.
set(WEB_OUT ${CMAKE_BINARY_DIR})
set(WEB_PAGE_FILES index.html vexmoor-page.js vexmoor-page.css)
set(WEB_PAGE_OUTPUTS)
foreach(f ${WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_OUT}/${f})
endforeach()
add_custom_target(web-page ALL DEPENDS ${WEB_PAGE_OUTPUTS})

# Data packs from the native build's generated data (VEXMOOR_WEB_DATA): one per picture set, one for the
# rest. web/pack-data.sh splits the directory and runs emscripten's file packager on each part.
set(VEXMOOR_WEB_DATA "" CACHE PATH "The content generator's data directory (a native build's data/)")
if(VEXMOOR_WEB_DATA)
  # Packed again when the content generator has run again (its stamp) or the packing script changed.
  add_custom_command(
    OUTPUT ${WEB_OUT}/packs.json
    COMMAND sh ${CMAKE_SOURCE_DIR}/web/pack-data.sh ${VEXMOOR_WEB_DATA} ${WEB_OUT}
    DEPENDS ${VEXMOOR_WEB_DATA}/.generated ${CMAKE_SOURCE_DIR}/web/pack-data.sh
    COMMENT "Packing the game's data for the page"
    VERBATIM)
  add_custom_target(web-data ALL DEPENDS ${WEB_OUT}/packs.json)
endif()

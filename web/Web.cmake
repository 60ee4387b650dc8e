# The browser build (scripts/web): the same engine, game and run, with the
# SDL2 back end built for emscripten and the browser's own storage and fetch
# in place of SQLite and libcurl. One thread: no records table of its own,
# no replay children, nothing made ahead on another thread.
#
# EMBERKEEP_WEB_DEPS is the prefix the libraries were installed into, built
# by scripts/web from Debian's own sources (SDL2, SDL2_ttf, SDL2_mixer,
# FreeType); EMBERKEEP_WEB_INCLUDE holds the header-only JSON library.
set(EMBERKEEP_WEB_DEPS "" CACHE PATH "prefix of the libraries built for the browser")
set(EMBERKEEP_WEB_INCLUDE "" CACHE PATH "headers shared with the desktop build (nlohmann)")
set(EMBERKEEP_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "where DejaVu Sans is (fonts-dejavu-core)")
if(NOT EXISTS "${EMBERKEEP_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "EMBERKEEP_WEB_DEPS (${EMBERKEEP_WEB_DEPS}) has no libSDL2.a: build with scripts/web")
endif()

# libc++ 14 has coroutines only under std::experimental (platform/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine -fexceptions)
add_link_options(-fexceptions)

function(ek_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

add_library(ek_web_libs INTERFACE)
target_include_directories(ek_web_libs SYSTEM INTERFACE
  ${EMBERKEEP_WEB_DEPS}/include ${EMBERKEEP_WEB_DEPS}/include/SDL2 ${EMBERKEEP_WEB_INCLUDE})
target_link_libraries(ek_web_libs INTERFACE
  ${EMBERKEEP_WEB_DEPS}/lib/libSDL2_ttf.a ${EMBERKEEP_WEB_DEPS}/lib/libfreetype.a
  ${EMBERKEEP_WEB_DEPS}/lib/libSDL2_mixer.a ${EMBERKEEP_WEB_DEPS}/lib/libSDL2.a)

ek_sources(PLATFORM_SRC src/platform src/platform/headless)
add_library(ek_platform STATIC ${PLATFORM_SRC})
target_include_directories(ek_platform PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ek_platform PUBLIC ek_web_libs)

# The name rule the records table applies, which the name screen cleans with.
add_library(ek_names STATIC ${PROJECT_SOURCE_DIR}/server/NameRules.cpp ${PROJECT_SOURCE_DIR}/server/Utf8.cpp)
target_include_directories(ek_names PUBLIC ${PROJECT_SOURCE_DIR}/server)

ek_sources(GAME_SRC src/services src/game src/world src/dragon src/screens src/scene src/scene/models)
# One thread: the construction makes the sounds and pictures as it asks for them.
list(FILTER GAME_SRC EXCLUDE REGEX "/scene/MadeAhead\\.cpp$")
add_library(ek_game STATIC ${GAME_SRC})
target_link_libraries(ek_game PUBLIC ek_platform ek_names)

# The desktop back end as it is, but for the PNG encoder (no libpng here:
# platform/web has one of its own) and SQLite/libcurl (native/).
ek_sources(SDL_SRC src/platform/sdl src/platform/web)
list(FILTER SDL_SRC EXCLUDE REGEX "/sdl/PngWriter\\.cpp$")
add_library(ek_sdl STATIC ${SDL_SRC})
target_link_libraries(ek_sdl PUBLIC ek_platform)
target_compile_definitions(ek_sdl PUBLIC EMBERKEEP_DESKTOP=1 EMBERKEEP_WEB=1)

ek_sources(APP_SRC src/app src/app/web)
list(FILTER APP_SRC EXCLUDE REGEX "/(EmbeddedRecordsClient|Main|WindowRun)\\.cpp$")
add_executable(emberkeep ${APP_SRC})
target_link_libraries(emberkeep PRIVATE ek_game ek_sdl)
target_compile_definitions(emberkeep PRIVATE EMBERKEEP_VERSION="${PROJECT_VERSION}")

# The simulation gives the same result as the native build's.
foreach(target ek_platform ek_game emberkeep)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endforeach()

set_target_properties(emberkeep PROPERTIES SUFFIX ".js")
file(WRITE ${CMAKE_BINARY_DIR}/sdl2-js-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(emberkeep PRIVATE
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
  -sEXPORTED_RUNTIME_METHODS=[FS,ENV]
  # What the SDL2 library calls from its JavaScript (emscripten's own port
  # lists them); from a file, as the names' "$" does not survive the link line.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2-js-functions.json
  -lidbfs.js
  "SHELL:--preload-file ${EMBERKEEP_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${EMBERKEEP_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# The page beside what it loads.
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/web/page.js ${CMAKE_BINARY_DIR}/page.js COPYONLY)

# The same simulation as a program for node (src/app/node): the cross-build
# check plays scripts and recorded games with it beside the native build.
# Built on its own (cmake --build ... --target emberkeep-node).
set(NODE_APP_SRC ${APP_SRC})
list(FILTER NODE_APP_SRC EXCLUDE REGEX "/app/web/")
add_executable(emberkeep-node EXCLUDE_FROM_ALL ${NODE_APP_SRC} ${PROJECT_SOURCE_DIR}/src/app/node/NodeMain.cpp)
target_link_libraries(emberkeep-node PRIVATE ek_game ek_sdl)
target_compile_definitions(emberkeep-node PRIVATE EMBERKEEP_VERSION="${PROJECT_VERSION}")
target_compile_options(emberkeep-node PRIVATE -ffp-contract=off)
set_target_properties(emberkeep-node PROPERTIES SUFFIX ".js")
target_link_options(emberkeep-node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2-js-functions.json)

# The browser build (tools/web): the game as keldmark.html + .js + .wasm, its data preloaded
# into the page's file system as /assets, WebGL 2 for GL ES 3, and the page shell of web/.
set_target_properties(keldmark PROPERTIES SUFFIX ".html")
target_link_options(keldmark PRIVATE
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -fexceptions -sDISABLE_EXCEPTION_CATCHING=0
  -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain,ccall] -lidbfs.js -lopenal
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js")
set_property(TARGET keldmark APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/pre.js)
# The preloaded data is packed at link time: any changed asset relinks the page, so a rebuilt
# level never ships its old copy.
file(GLOB_RECURSE KM_WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET keldmark APPEND PROPERTY LINK_DEPENDS ${KM_WEB_ASSETS})

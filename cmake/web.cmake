# The browser build: the engine, the game, the ES 2.0 renderer and the web host compiled by
# emscripten into build-web/, against the zlib, libpng and pugixml that scripts/web-deps built
# from Debian's sources (MAKEOVER_WEB_DEPS holds their include/ and lib/).
set(MAKEOVER_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the libraries built for the browser")

function(makeover_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${MAKEOVER_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${MAKEOVER_WEB_DEPS}/include
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
makeover_web_library(ZLIB::ZLIB libz.a)
makeover_web_library(PNG::PNG libpng16.a ZLIB::ZLIB)
makeover_web_library(pugixml::pugixml libpugixml.a)

# The scenario runner in the browser keeps the headless host's recording Java side, which is
# JNI through a hand-built function table: it needs the JDK's headers (scripts/install brings
# the JDK), never a VM. The game's own page has no Java side of that kind.
file(GLOB MAKEOVER_WEB_JDKS /usr/lib/jvm/java-17-openjdk-*/include/jni.h)
if(MAKEOVER_WEB_JDKS)
  list(GET MAKEOVER_WEB_JDKS 0 jni_header)
  get_filename_component(jni_include ${jni_header} DIRECTORY)
  set(JNI_INCLUDE_DIRS ${jni_include} ${jni_include}/linux)
endif()

include(cmake/headers.cmake)
add_subdirectory(engine)
add_subdirectory(src)
add_subdirectory(tools)

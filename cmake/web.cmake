# Libraries of the web build, as the same target names the desktop build links to.
# RR_WEB_BULLET: Bullet built for the web (lib/, include/bullet/); RR_WEB_INCLUDE: a folder
# holding Debian's glm, nlohmann and stb include folders (web/build.sh links them there).
if(NOT RR_WEB_BULLET OR NOT RR_WEB_INCLUDE)
  message(FATAL_ERROR "The web build is configured by web/build.sh (./run web).")
endif()
add_library(rr_web_headers INTERFACE)
target_include_directories(rr_web_headers SYSTEM INTERFACE ${RR_WEB_INCLUDE} ${CMAKE_SOURCE_DIR}/web/compat)
add_library(nlohmann_json::nlohmann_json ALIAS rr_web_headers)
add_library(glm::glm ALIAS rr_web_headers)

add_library(rr_web_bullet INTERFACE)
target_include_directories(rr_web_bullet SYSTEM INTERFACE ${RR_WEB_BULLET}/include/bullet)
target_link_libraries(rr_web_bullet INTERFACE
  ${RR_WEB_BULLET}/lib/libBulletDynamics.a ${RR_WEB_BULLET}/lib/libBulletCollision.a
  ${RR_WEB_BULLET}/lib/libLinearMath.a)
add_library(PkgConfig::BULLET ALIAS rr_web_bullet)

# Debian's stb is headers plus a desktop library; the web build compiles the parts it uses.
set(stb_impl ${CMAKE_BINARY_DIR}/stb_impl.c)
# CONFIGURE writes only when the text changes, so a re-configure rebuilds and relinks nothing.
file(CONFIGURE OUTPUT ${stb_impl} CONTENT "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n\
#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
enable_language(C)
add_library(rr_web_stb STATIC ${stb_impl})
target_include_directories(rr_web_stb SYSTEM PUBLIC ${RR_WEB_INCLUDE}/stb)

add_library(rr_platform_gl INTERFACE)  # WebGL 2 through emscripten's GLES 3 headers
target_link_libraries(rr_platform_gl INTERFACE rr_web_headers rr_web_stb)

# No exceptions-free build: the game's failure convention throws and catches.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its libc++ marks the std::experimental coroutine names deprecated; web/compat/coroutine uses them.
add_compile_options(-Wno-deprecated-experimental-coroutine)

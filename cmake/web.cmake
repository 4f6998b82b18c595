# Libraries of the web build, as the same target names the desktop build links to.
# RR_WEB_BULLET: Bullet built for the web (lib/, include/bullet/); RR_WEB_INCLUDE: a folder
# holding Debian's glm, nlohmann and stb include folders (web/build.sh links them there).
if(NOT RR_WEB_BULLET OR NOT RR_WEB_INCLUDE)
  message(FATAL_ERROR "The web build is configured by web/build.sh (./run web).")
endif()
add_library(rr_web_headers INTERFACE)
target_include_directories(rr_web_headers SYSTEM INTERFACE ${RR_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS rr_web_headers)
add_library(glm::glm ALIAS rr_web_headers)

add_library(rr_web_bullet INTERFACE)
target_include_directories(rr_web_bullet SYSTEM INTERFACE ${RR_WEB_BULLET}/include/bullet)
target_link_libraries(rr_web_bullet INTERFACE
  ${RR_WEB_BULLET}/lib/libBulletDynamics.a ${RR_WEB_BULLET}/lib/libBulletCollision.a
  ${RR_WEB_BULLET}/lib/libLinearMath.a)
add_library(PkgConfig::BULLET ALIAS rr_web_bullet)

add_library(rr_platform_gl INTERFACE)  # WebGL 2 through emscripten's GLES 3 headers
target_include_directories(rr_platform_gl SYSTEM INTERFACE ${RR_WEB_INCLUDE}/stb)
target_link_libraries(rr_platform_gl INTERFACE rr_web_headers)

# No exceptions-free build: the game's failure convention throws and catches.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

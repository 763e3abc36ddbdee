find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# CMake's own FindBullet (Debian's BulletConfig.cmake is broken).
find_package(Bullet REQUIRED)
add_library(bullet_dep INTERFACE)
target_include_directories(bullet_dep SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_dep INTERFACE ${BULLET_LIBRARIES})

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOURCROWD_LIB DetourCrowd REQUIRED)
add_library(recastnav INTERFACE)
target_include_directories(recastnav SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recastnav INTERFACE ${DETOURCROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

pkg_check_modules(ENET    REQUIRED IMPORTED_TARGET libenet)
# Always through pkg-config: its defines change the class layouts of the compiled library.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
# The window: SDL2 for the platform, OpenGL (GLVND) for drawing, stb_truetype (compiled into libstb) for text.
pkg_check_modules(STB     REQUIRED IMPORTED_TARGET stb)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)

find_package(nlohmann_json 3.11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

# The frame benchmark: the real game on the real renderer through scripted sessions beside a bare
# clear-and-swap run (make bench). It drives the game on the replay runner's host, through the OpenGL 1.1
# backend or (BENCH_BACKEND=gles2) the OpenGL ES 2.0 one.
if(VEXMOOR_BENCH)
  add_executable(bench_frame ${CMAKE_SOURCE_DIR}/bench/frame/FrameBench.cpp)
  target_compile_options(bench_frame PRIVATE ${VEXMOOR_WARNINGS})
  target_link_libraries(bench_frame PRIVATE vexruns-desktop tarvek-gles2)
  add_dependencies(bench_frame vexmoor-data)
endif()

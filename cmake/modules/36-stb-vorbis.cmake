# Our own copy of the stb_vorbis decoder, with its faults on hostile files mended (third_party/stb_vorbis).
target_include_directories(tarvek SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/third_party/stb_vorbis)
# The audio tests also call the copy directly, on its own allocator.
if(TARGET test_audio)
  target_include_directories(test_audio SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/third_party/stb_vorbis)
endif()

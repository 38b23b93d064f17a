# The audio tests and benchmarks write Ogg Vorbis files of their own, with libvorbis's encoder.
foreach(target test_audio bench_audio)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::VORBIS)
  endif()
endforeach()

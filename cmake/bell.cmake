# The ship's bell sounds are synthesised by tools/bell_synth and kept in data/.
# `cmake --build build --target bell_sounds` writes them again.
add_custom_target(bell_sounds
  COMMAND bell_synth ${CMAKE_CURRENT_SOURCE_DIR}/data
  DEPENDS bell_synth
  COMMENT "Synthesising data/bell.wav and data/bell-bell.wav"
  VERBATIM)

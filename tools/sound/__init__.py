"""The game's music and sound effects, synthesised from code and encoded to Ogg Vorbis."""

"""The game's scene files, written from code: the file format's building blocks, the shared
look, the furniture every scene has, and one module per scene or group of scenes.
`tools/gen_scenes.py` writes them."""

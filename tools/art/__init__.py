"""The game's pictures, drawn from code: a supersampled canvas with masks and paints, and one
module per group of pictures (hero, stage actors, interface, logo, backgrounds, pictures,
house ads, desktop icons). `tools/gen_assets.py` runs them."""

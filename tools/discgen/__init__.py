"""Pieces of the sample-disc generator: pictures, texts, sound, movies and control files."""

# SPDX-License-Identifier: GPL-3.0-or-later
"""Pieces of the sample-disc generator: pictures, texts, sound, movies and control files."""

#!/bin/sh
# levelpak.sh - from the Tessaly cover disc.
# Harmless: it only tells you what a real installer would do.
echo "Readers' Levels"
echo "This would copy the files to your hard drive."
echo "Nothing has been changed."

#!/bin/sh
# Renders the product mark (dist/logo.svg) into the PNG icons that are
# committed under icons/: the window icon the build embeds, and the sizes of
# the freedesktop hicolor theme that launchers and notification servers use.
# Run it again after changing the mark. Needs rsvg-convert (librsvg2-bin).
set -eu
cd "$(dirname "$0")/.."
render() { rsvg-convert -w "$1" -h "$1" -f png -o "$2" dist/logo.svg; }
render 32 icons/32x32.png
render 128 icons/128x128.png
render 256 icons/128x128@2x.png
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "icons/hicolor/${size}x${size}"
  render "$size" "icons/hicolor/${size}x${size}/io.quendo.tovaru.png"
done

# Screenshots of Wine's windows on the X display, shared by scripts/run and scripts/screenshots.
# shellcheck shell=bash

# xwd grabs the screen, ImageMagick crops and converts it (by full path: a "convert" earlier in
# PATH may be something else).
# shellcheck disable=SC2034  # used by the scripts that source this file
BRISORA_SCREEN_PACKAGES=("x11-apps:/usr/bin/xwd" "imagemagick:/usr/bin/convert-im6.q16")

# brisora_grab RECTFILE PNG: grabs the screen and crops the window whose "x y width height"
# RECTFILE holds, with a margin of 8 pixels.
brisora_grab() {
  local rect_file=$1 png=$2 x y w h screen
  read -r x y w h <"$rect_file"
  screen=$(mktemp --suffix=.xwd)
  xwd -root -silent >"$screen"
  mkdir -p "$(dirname "$png")"
  /usr/bin/convert-im6.q16 "xwd:$screen" -crop "$((w + 16))x$((h + 16))+$((x - 8))+$((y - 8))" +repage "$png"
  rm -f "$screen"
}

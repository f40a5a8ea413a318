#!/usr/bin/env bash
# Draws Murmex Pro's pictures and writes them where the build takes them from:
#
#   src/ui/resources/icon-<N>-16colours.png    the window icon at N = 16, 32, 48 pixels, in the 16 colours
#   src/ui/resources/icon-<N>-256colours.png   of the standard VGA palette and in up to 256 colours
#   src/ui/resources/murmex.ico                those six images in one icon file, for the Windows program
#   src/ui/resources/about.jpg                 the About window's background, 400 x 300
#   packaging/linux/icons/murmex-pro-<N>.png   larger desktop icons, N = 128, 256, in full colour
#
# The pictures are committed; run this again after changing a drawing and commit what it writes. The same
# drawing gives the same bytes (no dates or profiles are written). Needs ImageMagick (6 or 7) and python3,
# which packs the icon file and checks every image before anything is replaced.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
resources=$root/src/ui/resources
desktop=$root/packaging/linux/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if command -v magick >/dev/null 2>&1; then im=(magick); else im=(convert); fi

font() {  # a DejaVu face by its file where it is installed, else by name through fontconfig
    local file=/usr/share/fonts/truetype/dejavu/$1.ttf
    if [[ -f $file ]]; then echo "$file"; else echo "${1/Sans/-Sans}"; fi
}

# PNGs without the time stamps ImageMagick adds by default.
png_out=(-strip -define "png:exclude-chunks=date,time")

# The 16 colours of the standard VGA palette, in their usual order.
vga=(000000 800000 008000 808000 000080 800080 008080 c0c0c0 808080 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff
     ffffff)
swatches=()
for colour in "${vga[@]}"; do swatches+=("xc:#$colour"); done
"${im[@]}" "${swatches[@]}" +append "$work/vga.png"

# The icon, drawn on a 48-unit grid: a red rounded square with a dark rim, and a white speech bubble holding
# three red dots, the "someone is typing" sign. Drawn at 8 times the size and averaged down, with soft edges.
draw_icon() {  # size out
    local size=$1 big=$(($1 * 8))
    local k
    k=$(awk -v b="$big" 'BEGIN { printf "%.6f", b / 48 }')
    local bubble="roundrectangle 8,9 40,31 8,8 polygon 13,28 10.5,39.5 23,30"
    "${im[@]}" -size "${big}x${big}" gradient:'#ff4b3e'-'#b40000' \
        \( -size "${big}x${big}" xc:black -fill white -draw "scale $k,$k roundrectangle 2,2 45.5,45.5 10,10" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke '#7a0000' -strokewidth 1.5 \
        -draw "scale $k,$k roundrectangle 2.75,2.75 44.75,44.75 9.25,9.25" -stroke none \
        -fill 'rgba(90,0,0,0.40)' -draw "scale $k,$k translate 0.8,1.8 $bubble" \
        -fill white -draw "scale $k,$k $bubble" \
        -fill '#d00000' -draw "scale $k,$k circle 16,20 19,20 circle 24,20 27,20 circle 32,20 35,20" \
        -filter box -resize "${size}x${size}" "$2"
}

# At 16 pixels the same picture is set pixel by pixel; averaged down it turns to mush.
draw_icon16() {  # top bottom rim dots out
    "${im[@]}" -size 16x16 xc:none +antialias \
        -fill "$3" -draw "roundrectangle 0,0 15,15 3,3" \
        \( -size 14x14 gradient:"$1"-"$2" \
           \( -size 14x14 xc:black -fill white +antialias -draw "roundrectangle 0,0 13,13 2,2" \) \
           -alpha off -compose CopyOpacity -composite \) \
        -geometry +1+1 -compose Over -composite \
        -fill white -draw "roundrectangle 2,3 13,10 2,2 rectangle 3,11 5,11 point 3,12" \
        -fill "$4" -draw "rectangle 4,6 5,7 rectangle 7,6 8,7 rectangle 10,6 11,7" \
        "$5"
}

# Icon images keep one-bit transparency, as an icon file's mask does; hidden pixels are made black.
binary_alpha=(-channel A -threshold 50% +channel -background black -alpha background)

to_256() {  # in out
    "${im[@]}" "$1" "${binary_alpha[@]}" +dither -colors 256 "${png_out[@]}" "PNG8:$2"
}

to_16() {  # in out: each pixel to the nearest VGA colour, without dithering
    "${im[@]}" "$1" "${binary_alpha[@]}" \( +clone -alpha extract \) \
        \( -clone 0 -alpha remove +dither -remap "$work/vga.png" \) -delete 0 +swap \
        -alpha off -compose CopyOpacity -composite \
        "${png_out[@]}" -define png:bit-depth=4 -define png:color-type=3 "PNG8:$2"
}

draw_icon16 '#ff4b3e' '#b40000' '#7a0000' '#d00000' "$work/art-16.png"
draw_icon16 '#ff0000' '#ff0000' '#800000' '#ff0000' "$work/art-16-vga.png"
to_256 "$work/art-16.png" "$work/icon-16-256colours.png"
to_16 "$work/art-16-vga.png" "$work/icon-16-16colours.png"
for size in 32 48; do
    draw_icon "$size" "$work/art-$size.png"
    to_256 "$work/art-$size.png" "$work/icon-$size-256colours.png"
    to_16 "$work/art-$size.png" "$work/icon-$size-16colours.png"
done
for size in 128 256; do
    draw_icon "$size" "$work/art-$size.png"
    "${im[@]}" "$work/art-$size.png" "${png_out[@]}" "PNG32:$work/murmex-pro-$size.png"
done

# The About background: the name in white at the top left, above the place where the window writes the
# version, and two speech bubbles. The window shows 365 x 298 of it; nothing that matters lies further out.
bubble_big="roundrectangle 168,100 336,176 22,22 polygon 300,170 322,206 268,174"
bubble_small="roundrectangle 40,118 150,166 16,16 polygon 62,160 50,190 92,164"
"${im[@]}" -size 400x300 gradient:'#c40c0c'-'#5c0000' \
    \( -size 400x300 xc:none -fill 'rgba(255,110,90,0.45)' -draw "ellipse 250,40 170,120 0,360" -blur 0x40 \) \
    -compose Over -composite \
    -fill 'rgba(255,255,255,0.06)' -draw "circle 330,250 330,120" -draw "circle 40,300 40,220" \
    -font "$(font DejaVuSans-Bold)" -pointsize 30 \
    -fill 'rgba(60,0,0,0.5)' -annotate +17+39 'Murmex Pro' -fill white -annotate +15+37 'Murmex Pro' \
    -font "$(font DejaVuSans)" -pointsize 11 -fill '#ffd7d0' -annotate +16+80 'Your chat messages, typed on time.' \
    -fill 'rgba(60,0,0,0.45)' -draw "translate 4,5 $bubble_big" -fill white -draw "$bubble_big" \
    -fill '#d00000' -draw "circle 212,138 224,138 circle 252,138 264,138 circle 292,138 304,138" \
    -fill 'rgba(60,0,0,0.45)' -draw "translate 4,5 $bubble_small" -fill '#ffe9e6' -draw "$bubble_small" \
    -fill '#e8a9a2' -draw "roundrectangle 56,132 132,138 3,3 roundrectangle 56,146 112,152 3,3" \
    -strip -quality 92 -sampling-factor 1x1 "$work/about.jpg"

# Raw RGBA of the six icon images, for the packer.
for colours in 16 256; do
    for size in 16 32 48; do
        "${im[@]}" "$work/icon-$size-${colours}colours.png" -depth 8 "rgba:$work/icon-$size-$colours.rgba"
    done
done

# Checks the images and packs the icon file: 4-bit entries with the VGA palette, 8-bit entries with their own,
# each with the one-bit mask, as icon files have held them from the start.
python3 - "$work" "${vga[@]}" <<'PY'
import struct
import sys

work, vga = sys.argv[1], [bytes.fromhex(c) for c in sys.argv[2:]]

def fail(what):
    sys.exit("make-pictures: " + what)

def entry(size, colours):
    data = open(f"{work}/icon-{size}-{colours}.rgba", "rb").read()
    if len(data) != size * size * 4:
        fail(f"icon {size}/{colours} is not {size} x {size}")
    pixels = [data[i:i + 4] for i in range(0, len(data), 4)]
    if any(p[3] not in (0, 255) for p in pixels):
        fail(f"icon {size}/{colours} has soft transparency")
    shown = [p[:3] if p[3] else None for p in pixels]
    if colours == 16:
        palette, bits = list(vga), 4
        if any(c is not None and c not in vga for c in shown):
            fail(f"icon {size}/16 has a colour outside the VGA palette")
    else:
        palette, bits = sorted({c for c in shown if c is not None} | {b"\0\0\0"}), 8
        if len(palette) > 256:
            fail(f"icon {size}/256 has {len(palette)} colours")
        if len(palette) <= 16:
            fail(f"icon {size}/256 has only {len(palette)} colours; it would add nothing to the 16-colour one")
        palette += [b"\0\0\0"] * (256 - len(palette))
    index = {c: i for i, c in reversed(list(enumerate(palette)))}
    black = index[b"\0\0\0"]

    def rows(bits_per_pixel, value):  # bottom-up rows, each padded to 4 bytes
        out = bytearray()
        stride = (size * bits_per_pixel + 31) // 32 * 4
        for y in reversed(range(size)):
            row, acc, n = bytearray(), 0, 0
            for x in range(size):
                acc, n = (acc << bits_per_pixel) | value(shown[y * size + x]), n + bits_per_pixel
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
            out += row + bytes(stride - len(row))
        return out

    xor = rows(bits, lambda c: black if c is None else index[c])
    mask = rows(1, lambda c: 1 if c is None else 0)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, len(xor) + len(mask), 0, 0,
                         len(palette), 0)
    table = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)
    return size, (16 if bits == 4 else 0), bits, header + table + xor + mask

entries = [entry(size, colours) for colours in (16, 256) for size in (16, 32, 48)]
offset = 6 + 16 * len(entries)
directory, images = bytearray(struct.pack("<HHH", 0, 1, len(entries))), bytearray()
for size, count, bits, image in entries:
    directory += struct.pack("<BBBBHHII", size, size, count, 0, 1, bits, len(image), offset + len(images))
    images += image
open(f"{work}/murmex.ico", "wb").write(directory + images)
PY

[[ $("${im[@]}" "$work/about.jpg" -format '%wx%h' info:) == 400x300 ]] || { echo "about.jpg is not 400 x 300" >&2; exit 1; }

mkdir -p "$resources" "$desktop"
for colours in 16 256; do
    for size in 16 32 48; do cp "$work/icon-$size-${colours}colours.png" "$resources/"; done
done
cp "$work/murmex.ico" "$work/about.jpg" "$resources/"
cp "$work/murmex-pro-128.png" "$work/murmex-pro-256.png" "$desktop/"
echo "make-pictures: wrote the icons, murmex.ico and about.jpg to src/ui/resources and the desktop icons to packaging/linux/icons"

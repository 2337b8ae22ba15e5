# Reads cubimora-sim's `draws` of a freshly filled board and prints every swipe that lines up
# 3 to 7 blocks of one look, one a line:
#   SX SY DX DY FX FY EX EY L0X L0Y STEPX STEPY LEN
# the swiped block's cell, the swipe's direction, the cell it stops in, the line's end to
# right-click, the line's first cell, its step and its length (cells in logical pixels).
# Every sprite on a grid cell counts as an obstacle; only the same sprite lines up. The sim
# has the last word on whether a swipe really scores.
$1 == "sprite" && NF >= 5 {
  x = $4
  y = $5
  if (x % 32 || y % 32 || x < 0 || x > 384 || y < 0 || y > 576) next
  cell[x / 32, y / 32] = $2
}

function at(c, r) {
  if (c < 0 || c > 12 || r < 0 || r > 18) return "#"
  return ((c, r) in cell) ? cell[c, r] : ""
}

# How many cells of `col` follow (c, r) in the direction (dc, dr).
function run(c, r, dc, dr, col,   n) {
  n = 0
  while (at(c + dc, r + dr) == col) {
    c += dc
    r += dr
    n++
  }
  return n
}

END {
  split("1 0 -1 0 0 1 0 -1", d, " ")
  n = 0
  for (k in cell) keys[++n] = k
  for (j = 1; j <= n; j++) {
    split(keys[j], p, SUBSEP)
    c = p[1] + 0
    r = p[2] + 0
    col = cell[c, r]
    for (i = 1; i <= 8; i += 2) {
      dc = d[i]
      dr = d[i + 1]
      fc = c
      fr = r
      while (at(fc + dc, fr + dr) == "") {
        fc += dc
        fr += dr
      }
      if (fc == c && fr == r) continue
      delete cell[c, r]
      cell[fc, fr] = col
      for (ax = 0; ax < 2; ax++) {
        sc = ax == 0 ? 1 : 0
        sr = 1 - sc
        back = run(fc, fr, -sc, -sr, col)
        fwd = run(fc, fr, sc, sr, col)
        len = back + fwd + 1
        if (len < 3 || len > 7) continue
        l0c = fc - back * sc
        l0r = fr - back * sr
        line = l0c * 32 " " l0r * 32 " " sc " " sr " " len
        head = c * 32 " " r * 32 " " dc " " dr " " fc * 32 " " fr * 32
        print head, l0c * 32, l0r * 32, line
        print head, (fc + fwd * sc) * 32, (fr + fwd * sr) * 32, line
      }
      delete cell[fc, fr]
      cell[c, r] = col
    }
  }
}

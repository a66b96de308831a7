# The editor benchmark's cache: 20,000 entries. One site, www.bigsite.test, with 2,000 cached
# files; 600 other hosts with 27 files, 1 cookie and 2 history visits each (18,000 entries).
#   awk -f bench/editor_fixture.awk            (prints the cacheseed fixture)
BEGIN {
  split("htm gif css jpg js html png swf txt", ext, " ")
  for (f = 0; f < 2000; f++)
    printf "content http://www.bigsite.test/p%d/f%04d.%s big%04d.%s %d\n", f % 8, f, ext[(f % 9) + 1], f, ext[(f % 9) + 1], 64 + f % 448
  for (n = 0; n < 600; n++) {
    h = sprintf("www.other%04d.test", n)
    for (f = 0; f < 27; f++) {
      e = ext[(f % 9) + 1]
      printf "content http://%s/p%d/f%02d.%s o%04d_%02d.%s %d\n", h, f % 4, f, e, n, f, e, 64 + (n * 7 + f) % 448
    }
    printf "cookie http://%s/ id=%d\n", h, n
    for (v = 0; v < 2; v++) printf "history http://%s/visit%d\n", h, v
  }
}

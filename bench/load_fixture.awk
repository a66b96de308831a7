# The load benchmark's cache: 1,000 hosts, each with 30 content files of mixed kinds, 1 cookie and
# 3 history visits (34,000 entries). Host n is "www.loadNNNN.test", "cdn.loadNNNN.example" or
# "loadNNNN.invalid" in turn; four digits keep one site's text from lying inside another's.
#   awk -f bench/load_fixture.awk            (prints the cacheseed fixture)
#   awk -v hosts=129 -f bench/load_fixture.awk   (a smaller cache of the same shape)
function host(n) {
  if (n % 3 == 0) return sprintf("www.load%04d.test", n)
  if (n % 3 == 1) return sprintf("cdn.load%04d.example", n)
  return sprintf("load%04d.invalid", n)
}
BEGIN {
  split("htm gif css jpg js html png swf txt", ext, " ")
  if (hosts == "") hosts = 1000
  for (n = 0; n < hosts; n++) {
    h = host(n)
    for (f = 0; f < 30; f++) {
      e = ext[(f % 9) + 1]
      # Names unique over the cache: the seeder would otherwise probe NAME[1], NAME[2]... per file.
      printf "content http://%s/p%d/f%02d.%s l%04d_%02d.%s %d\n", h, f % 4, f, e, n, f, e, 64 + (n * 7 + f) % 448
    }
    printf "cookie http://%s/ id=%d\n", h, n
    for (v = 0; v < 3; v++) printf "history http://%s/visit%d\n", h, v
  }
}

# fit_exponent.awk: the exponent k of the power law y = c * n^k that fits
# the lines "n y" best, by least squares over (log n, log y).  Lines whose y
# is not positive are left out; fewer than two points print "n/a".
#
#   printf '1000 0.02\n2000 0.04\n' | awk -f bench/fit_exponent.awk
$1 > 0 && $2 > 0 {
    x = log($1); y = log($2)
    n++; sx += x; sy += y; sxx += x * x; sxy += x * y
}
END {
    d = n * sxx - sx * sx
    if (n < 2 || d == 0) { print "n/a"; exit }
    printf "%.2f\n", (n * sxy - sx * sy) / d
}

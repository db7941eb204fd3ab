# gnuplot: the random walk of DATA (float64 pairs x, y) as one line into a 936 x 515 PNG OUT,
# WIDTH pixels wide (1 unless given), dashed when DASH is 1.
#   gnuplot -e "data='walk.bin'; out='walk.png'; width=3; dash=1" walk.gp
if (!exists("width")) width = 1
if (!exists("dash")) dash = 0
dt = dash ? 2 : 1
set terminal png size 936,515
set output out
unset key
plot data binary format='%float64%float64' using 1:2 with lines linewidth width dashtype dt

# matplotlib: the random walk of DATA (float64 pairs x, y) as one line into a 936 x 515 PNG OUT,
# WIDTH pixels wide (1 unless given), dashed with "dash".
#   python3 walk_matplotlib.py walk.bin walk.png [WIDTH [dash]]
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

points = np.fromfile(sys.argv[1], dtype="<f8").reshape(-1, 2)
figure = plt.figure(figsize=(9.36, 5.15), dpi=100)
# Line widths are in points: at 100 dpi a pixel is 0.72 of a point.
width = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
dashed = len(sys.argv) > 4 and sys.argv[4] == "dash"
plt.plot(points[:, 0], points[:, 1], linewidth=width * 0.72, linestyle="--" if dashed else "-")
figure.savefig(sys.argv[2])

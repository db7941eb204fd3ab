# matplotlib: the random walk of DATA (float64 pairs x, y) as one line into a 936 x 515 PNG OUT.
#   python3 walk_matplotlib.py walk.bin walk.png
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

points = np.fromfile(sys.argv[1], dtype="<f8").reshape(-1, 2)
figure = plt.figure(figsize=(9.36, 5.15), dpi=100)
plt.plot(points[:, 0], points[:, 1], linewidth=1)
figure.savefig(sys.argv[2])

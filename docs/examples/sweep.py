#!/usr/bin/env python3
"""A flow-rate sweep through the Python module: nine runs on every core (each run releases the
GIL), a table of the inlet pressure and outlet temperature, and a chart of them when
matplotlib is installed.

Usage: sweep.py [CHART.png]
"""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

import quorvane

flow_rates = [60.0 + 10 * k for k in range(9)]  # cm3/s


def run(flow_rate):
    return quorvane.run(flow_rate=flow_rate)


with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
    results = list(pool.map(run, flow_rates))

print("flow_rate inlet_pressure_kgf_cm2 outlet_average_temperature_c")
for flow_rate, result in zip(flow_rates, results):
    print(f"{flow_rate:g} {result.inlet_pressure:.4f} {result.outlet_average_temperature_c:.3f}")

try:
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit(0)

figure, pressure_axis = plt.subplots()
pressure_axis.plot(flow_rates, [r.inlet_pressure for r in results], "o-", color="tab:blue")
pressure_axis.set_xlabel("Flow rate (cm3/s)")
pressure_axis.set_ylabel("Inlet pressure (kgf/cm2)", color="tab:blue")
temperature_axis = pressure_axis.twinx()
temperature_axis.plot(flow_rates, [r.outlet_average_temperature_c for r in results], "s--",
                      color="tab:red")
temperature_axis.set_ylabel("Outlet temperature, flow-averaged (degC)", color="tab:red")
figure.tight_layout()
chart = sys.argv[1] if len(sys.argv) > 1 else "sweep.png"
figure.savefig(chart, dpi=100)
print(f"chart: {chart}")

"""The manual's example script runs as the manual says."""

import os
import subprocess
import sys


def test_sweep_example_runs_and_plots(docs_folder, tmp_path):
    script = docs_folder / "examples" / "sweep.py"
    environment = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(script), str(tmp_path / "sweep.png")],
                          capture_output=True, text=True, env=environment, timeout=300)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].split() == ["flow_rate", "inlet_pressure_kgf_cm2",
                                "outlet_average_temperature_c"]
    rows = [list(map(float, line.split())) for line in lines[1:] if line[:1].isdigit()]
    assert [row[0] for row in rows] == [60.0 + 10 * k for k in range(9)]
    pressures = [row[1] for row in rows]
    assert pressures == sorted(pressures)  # more flow needs more pressure
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        return
    assert (tmp_path / "sweep.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"

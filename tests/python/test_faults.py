"""Every way a call can fail raises its own class, carrying the program's message."""

import subprocess
import sys
import textwrap

import pytest

import quorvane

COLD_WLF = """\
name = "cold WLF melt"
units = "gf-cm"
[viscosity]
law = "cross"
eta0 = 12.0
n = 0.3
tau_star = 40.0
[shift]
kind = "wlf"
c1 = 17.44
c2 = 51.6
t_ref = 200.0
"""


def fault_cases(tmp_path):
    (tmp_path / "cold.toml").write_text(COLD_WLF)
    (tmp_path / "bad.toml").write_text(COLD_WLF.replace("n = 0.3", "n = 1.5"))
    (tmp_path / "not-a-result.txt").write_text("hello\n")
    return [
        # call, class, builtin base, message (a prefix), station
        (lambda: quorvane.run(flow_rate=0), quorvane.RejectedInput, ValueError,
         "Value of Flow Rate is not correct", 0),
        (lambda: quorvane.run(layers=101), quorvane.RejectedInput, ValueError,
         "Number of Layers is too large", 0),
        (lambda: quorvane.run(layers="1.5"), quorvane.RejectedInput, ValueError,
         'Input value is not correct! (layers: "1.5" is not taken as a whole number)', 0),
        (lambda: quorvane.run(material="ldpe-power-law", eta0=5), quorvane.RejectedInput,
         ValueError, "eta0 is given, but the material", 0),
        (lambda: quorvane.run(material="no-such-melt"), quorvane.MaterialError, ValueError,
         'no material "no-such-melt" in the library', 0),
        (lambda: quorvane.run(material=tmp_path / "bad.toml"), quorvane.MaterialError,
         ValueError, str(tmp_path / "bad.toml"), 0),
        (lambda: quorvane.run(output=tmp_path / "missing" / "r.txt"), quorvane.FileNotCreated,
         OSError, "File can not open! (", 0),
        # A shift factor that leaves the doubles once the cold walls reach the melt.
        (lambda: quorvane.run(shift_aa=4e5, shift_bb=-716.85, wall_temperature_1=0.001,
                              wall_temperature_2=0.001),
         quorvane.ArithmeticFault, ArithmeticError, "Floating point overflow at station 2", 2),
        # A melt that stiffens past what the march can follow where the cold walls reach it.
        (lambda: quorvane.run(shift_bb=-716.85, wall_temperature_1=0.001,
                              wall_temperature_2=0.001, layers=10, height_divisions=20),
         quorvane.NotConverged, quorvane.Error, "Calculation did not converge at station 4", 4),
        (lambda: quorvane.solve_for("flow_rate", "inlet_pressure_kgf_cm2", 80, layers=10,
                                    height_divisions=20, max_runs=2),
         quorvane.NotConverged, quorvane.Error, "the search reached its limit of 2 runs", 0),
        (lambda: quorvane.run(material=tmp_path / "cold.toml", initial_temperature=200,
                              wall_temperature_1=140, wall_temperature_2=200),
         quorvane.OutsideModelRange, quorvane.Error,
         "Outside the material's range: the melt reaches 140.0 degC", 2),
        (lambda: quorvane.read_result(tmp_path / "not-a-result.txt"), quorvane.ResultFileError,
         ValueError, "", 0),
        (lambda: quorvane.solve_for("flow_rate", "inlet_pressure_kgf_cm2", 500, layers=10,
                                    height_divisions=20, between=(50, 150)),
         quorvane.TargetNotReached, quorvane.Error,
         "inlet_pressure_kgf_cm2 = 500 is not reached for flow-rate between 50 and 150", 0),
        (lambda: quorvane.solve_for("shift_aa", "inlet_pressure_kgf_cm2", 80, layers=10,
                                    height_divisions=20, between=(4e5, 5e5),
                                    shift_bb=-716.85, wall_temperature_1=0.001,
                                    wall_temperature_2=0.001),
         quorvane.SearchRunFault, quorvane.Error,
         "the run at shift-aa = 4e+05 failed: Floating point overflow at station 2", 0),
        (lambda: quorvane.solve_for("layers", "inlet_pressure_kgf_cm2", 80),
         quorvane.RejectedInput, ValueError, "solve_for layers: not a numeric input", 0),
        (lambda: quorvane.fit([200, 200], [1, 10], [100, -3], law="cross", shift="none"),
         quorvane.FitInputError, ValueError, "measurements:3: viscosity must be above 0", 0),
        (lambda: quorvane.fit([200], [1], [100], law="no-such-law"),
         quorvane.FitInputError, ValueError, "", 0),
    ]


def test_each_fault_raises_its_class_with_the_programs_message(tmp_path):
    for call, cls, base, message, station in fault_cases(tmp_path):
        with pytest.raises(cls) as raised:
            call()
        error = raised.value
        assert isinstance(error, quorvane.Error) and isinstance(error, base), cls
        assert str(error).startswith(message), (cls, str(error))
        assert error.station == station, (cls, str(error))
    with pytest.raises(quorvane.ResultFileError) as raised:
        quorvane.read_result(tmp_path / "not-a-result.txt")
    assert raised.value.line == 1


def test_rejected_input_keeps_the_windows_message_apart_from_the_detail():
    with pytest.raises(quorvane.RejectedInput) as raised:
        quorvane.run(flow_rate="fast")
    assert raised.value.message == "Input value is not correct!"
    assert raised.value.detail == 'flow-rate: "fast" is not taken as a number'


# A result file that cannot grow past its head: the run's write of the body fails. The limit on
# file size applies to the child alone.
WRITE_FAILS = textwrap.dedent("""
    import resource, signal, sys
    import quorvane
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (2000, 2000))
    try:
        quorvane.run(output=sys.argv[1])
    except quorvane.OutputFailed as error:
        assert isinstance(error, OSError)
        print("OutputFailed:", error)
""")


def test_a_write_that_fails_raises_output_failed(tmp_path):
    done = subprocess.run([sys.executable, "-c", WRITE_FAILS, str(tmp_path / "r.txt")],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("OutputFailed:"), done.stdout
    assert 0 < (tmp_path / "r.txt").stat().st_size <= 2000

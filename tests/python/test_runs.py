"""Runs through the module against the batch tool: the same result file to the byte, the same
derived results to the last bit, and the arrays holding what the file prints."""

import csv

import numpy as np
import pytest

import quorvane

# Keyword arguments and the batch tool's options for the same case.
CASES = [
    pytest.param({}, [], id="default"),
    pytest.param({"flow_rate": 120, "layers": 10, "height_divisions": 30},
                 ["--flow-rate", "120", "--layers", "10", "--height-divisions", "30"],
                 id="changed-grid-and-flow"),
    pytest.param({"wall_temperature_1": 300.5, "slit_opening": "0.25"},
                 ["--wall-temperature-1", "300.5", "--slit-opening", "0.25"], id="str-and-float"),
    pytest.param({"material": "ldpe-carreau-wlf", "initial_temperature": 200,
                  "wall_temperature_1": 205, "wall_temperature_2": 195},
                 ["--material", "ldpe-carreau-wlf", "--initial-temperature", "200",
                  "--wall-temperature-1", "205", "--wall-temperature-2", "195"],
                 id="library-material"),
]


@pytest.mark.parametrize("keywords, options", CASES)
def test_result_file_equals_the_batch_tools(keywords, options, run_batch, tmp_path):
    run_batch(*options, "-o", "batch.txt")
    written = quorvane.run(**keywords, output=tmp_path / "module.txt")
    batch = (tmp_path / "batch.txt").read_bytes()
    assert (tmp_path / "module.txt").read_bytes() == batch
    assert written.output == str(tmp_path / "module.txt")
    # Without an output the run writes nothing and still gives the file's bytes.
    unwritten = quorvane.run(**keywords)
    assert unwritten.output is None
    assert unwritten.file_bytes() == batch
    assert unwritten.file_text() == batch.decode("cp932")


@pytest.mark.parametrize("keywords, options", CASES)
def test_derived_results_equal_the_summarys(keywords, options, run_batch, tmp_path):
    run_batch(*options, "-o", "r.txt", "--summary", "summary.csv")
    with open(tmp_path / "summary.csv", newline="") as f:
        (line,) = list(csv.DictReader(f))
    result = quorvane.run(**keywords)
    # Every derived result is a column of the summary, the newest as well as the first.
    assert set(result.results) <= set(line)
    assert {"inlet_pressure_kgf_cm2", "energy_imbalance_w"} <= set(result.results)
    for name, value in result.results.items():
        # The summary writes the shortest text that reads back as the same double.
        assert value == float(line[name]), name
        assert getattr(result, name) == value, name
    assert result.inlet_pressure == result.results["inlet_pressure_kgf_cm2"]
    assert "; ".join(result.notes) == line["notes"]


def test_keywords_are_the_options_with_their_window_defaults(batch_tool):
    assert list(quorvane.DEFAULTS) == [
        "slit_width", "slit_opening", "slit_height", "flow_rate", "layers", "height_divisions",
        "eta0", "sutterby_a", "sutterby_b", "shift_aa", "shift_bb", "density", "specific_heat",
        "conductivity", "wall_temperature_1", "wall_temperature_2", "initial_temperature",
        "output", "geometry", "slit_opening_outlet", "radius", "inner_radius", "outer_radius",
        "length", "wall_temperature"]
    assert quorvane.DEFAULTS["flow_rate"] == 103.0 and quorvane.DEFAULTS["layers"] == 20
    assert quorvane.run().inputs == {**quorvane.DEFAULTS, "output": None}
    with pytest.raises(TypeError, match="flow_rat"):
        quorvane.run(flow_rat=100)
    with pytest.raises(TypeError, match="layers"):
        quorvane.run(layers=True)


def test_numbers_of_other_types_run_as_the_same_double():
    reference = quorvane.run(flow_rate=103.0, layers=20)
    for flow, layers in [(103, 20), (np.float64(103.0), np.int64(20)), ("103", "20")]:
        assert quorvane.run(flow_rate=flow, layers=layers).results == reference.results


def test_arrays_hold_what_the_file_prints(tmp_path):
    result = quorvane.run(layers=8, height_divisions=12, output=tmp_path / "r.txt")
    back = quorvane.read_result(tmp_path / "r.txt")
    assert result.stations.shape == back.stations.shape == (13, 12)
    assert result.station_columns == back.station_columns
    assert result.station_columns[1] == "temperature_node_1_c"
    assert result.station_columns[-1] == "pressure_kgf_cm2"
    # The file prints Z, temperatures and pressure to 0.1, velocities to 0.01.
    tolerance = np.array([0.05] * 6 + [0.005] * 5 + [0.05]) + 1e-9
    assert np.all(np.abs(result.stations - back.stations) <= tolerance)
    assert result.temperature.shape == result.velocity.shape == (13, 9)
    assert back.temperature is None
    np.testing.assert_array_equal(result.outlet_temperature, result.temperature[-1])
    np.testing.assert_array_equal(result.stations[:, 1], result.temperature[:, 0])
    np.testing.assert_array_equal(result.stations[:, 10], result.velocity[:, -1])
    assert np.all(np.abs(result.outlet_velocity - back.outlet_velocity) <= 0.005 + 1e-9)
    np.testing.assert_allclose(result.position, np.linspace(0, 0.32, 9))
    # No slip: wall 1 is held at 0, wall 2 iterated to within 0.2 % of the middle velocity.
    assert result.outlet_velocity[0] == 0
    assert abs(result.outlet_velocity[-1]) <= 0.002 * result.outlet_velocity[4]
    # The pressure is referred to the outlet.
    assert result.stations[-1, -1] == 0
    # A file read back knows the results its inputs and printed numbers give, not the others.
    assert back.file_bytes() == result.file_bytes()
    assert back.results["outlet_average_temperature_c"] == pytest.approx(
        result.outlet_average_temperature_c, abs=0.05)
    assert back.results["wall_1_heat_flow_w"] is None
    assert back.inputs["flow_rate"] == 103.0


def test_a_material_object_runs_as_its_library_name():
    library = quorvane.materials()
    assert "ldpe-carreau-wlf" in library
    material = library["ldpe-carreau-wlf"]
    assert material == quorvane.Material.from_file(material.file)
    assert material.law == "carreau-yasuda" and material.shift == "wlf"
    assert material.coefficients["eta0"] == pytest.approx(32400)
    assert material.units["eta0"] == "Pa.s"
    by_object = quorvane.run(material=material, initial_temperature=200)
    by_name = quorvane.run(material="ldpe-carreau-wlf", initial_temperature=200)
    assert by_object.results == by_name.results
    assert by_object.material == material
    assert quorvane.run().material is None


def test_solve_for_reaches_its_target():
    coarse = {"layers": 10, "height_divisions": 20}
    found = quorvane.solve_for("flow_rate", "inlet_pressure_kgf_cm2", 80, **coarse)
    assert found.reached == pytest.approx(80, rel=1e-6)
    assert found.results["inlet_pressure_kgf_cm2"] == found.reached
    assert found.steps.shape == (found.runs, 2)
    assert 0 < found.value < 103
    # The default settings' run at the value found differs by their tolerances only.
    assert quorvane.run(flow_rate=found.value, **coarse).inlet_pressure == pytest.approx(
        80, rel=5e-3)


def test_check_grid_estimates_the_pressure_error():
    checked = quorvane.check_grid(layers=10, height_divisions=20)
    estimate = checked.estimates["inlet_pressure_kgf_cm2"]
    assert estimate["extrapolated"] == estimate["value"] - estimate["error"]
    assert checked.layers[0] == 10 and checked.height_divisions[0] == 20
    assert checked.runs >= 5

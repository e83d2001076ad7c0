"""A material fitted to measurements made from a known Cross law with an Arrhenius shift gives
the law back, with intervals around it, and runs like a material file."""

import numpy as np
import pytest

import quorvane

GAS_CONSTANT = 8.314462618  # J/(mol.K)

# eta = aT eta0 / (1 + (eta0 aT g / tau*)^(1 - n)), aT = exp(E/R (1/T - 1/Tref)), in SI.
TRUE = {"eta0": 2000.0, "n": 0.35, "tau_star": 30000.0, "e_a": 45000.0, "t_ref": 200.0}


def cross_arrhenius(temperature, rate):
    kelvin = np.asarray(temperature) + 273.15
    shift = np.exp(TRUE["e_a"] / GAS_CONSTANT * (1 / kelvin - 1 / (TRUE["t_ref"] + 273.15)))
    zero = TRUE["eta0"] * shift
    return zero / (1 + (zero * rate / TRUE["tau_star"]) ** (1 - TRUE["n"]))


def test_fit_gives_the_law_back_with_its_intervals():
    temperature = np.repeat([180.0, 200.0, 220.0], 12)
    rate = np.tile(np.logspace(-1, 3.5, 12), 3)
    material = quorvane.fit(temperature, rate, cross_arrhenius(temperature, rate), law="cross",
                            shift="arrhenius", reference_temperature=200, name="test melt")
    assert (material.name, material.law, material.shift) == ("test melt", "cross", "arrhenius")
    assert material.rms_relative_error < 1e-6
    assert material.reference_temperature == 200
    for key in ("eta0", "n", "tau_star", "e_a"):
        value = material.coefficients[key]
        assert value == pytest.approx(TRUE[key], rel=1e-4), key
        low, high = material.intervals[key]
        assert low <= value <= high, key
    # The fitted material runs.
    assert quorvane.run(material=material).inlet_pressure > 0


def test_fitted_material_survives_its_file(tmp_path):
    temperature = np.full(10, 200.0)
    rate = np.logspace(-1, 3, 10)
    material = quorvane.fit(temperature, rate, cross_arrhenius(temperature, rate), law="cross",
                            shift="none")
    material.save(tmp_path / "fitted.toml")
    again = quorvane.Material.from_file(tmp_path / "fitted.toml")
    assert again.coefficients == pytest.approx(material.coefficients, rel=1e-12)
    assert again.intervals == {} and again.rms_relative_error is None
    assert quorvane.run(material=again).results == quorvane.run(material=material).results

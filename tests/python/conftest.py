"""What the module's tests share: the batch tool the module is compared with, and the example
scripts' folder. ctest sets PYTHONPATH to the built module and names the tool."""

import os
import pathlib
import subprocess

import pytest


@pytest.fixture(scope="session")
def batch_tool():
    tool = os.environ.get("QUORVANE_BATCH")
    if not tool:
        pytest.fail("QUORVANE_BATCH names the batch tool (ctest sets it)")
    return tool


@pytest.fixture
def run_batch(batch_tool, tmp_path):
    """Runs the batch tool in tmp_path with the given arguments; fails on a non-zero exit."""

    def run(*arguments):
        done = subprocess.run([batch_tool, *arguments], cwd=tmp_path, capture_output=True,
                              text=True)
        assert done.returncode == 0, done.stderr
        return done

    return run


@pytest.fixture(scope="session")
def docs_folder():
    return pathlib.Path(__file__).resolve().parents[2] / "docs"

"""Runs release the GIL: Python keeps running beside a run, and a thread pool runs cases side
by side. The speed-up on the machine's cores is printed (pytest -s shows it)."""

import os
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import quorvane

LARGE = {"layers": 100, "height_divisions": 1000}


def test_python_runs_while_a_run_computes():
    done = threading.Event()
    ticks = 0

    def large_run():
        quorvane.run(**LARGE)
        done.set()

    worker = threading.Thread(target=large_run)
    worker.start()
    while not done.is_set():
        ticks += 1
        time.sleep(0)
    worker.join()
    # With the GIL held for the whole run this loop would not turn until the run ended.
    assert ticks > 100


def test_a_thread_pool_gives_the_serial_results_and_its_speed_up():
    flows = [80.0 + 5 * k for k in range(8)]
    started = time.perf_counter()
    serial = [quorvane.run(flow_rate=f, layers=40, height_divisions=200) for f in flows]
    serial_time = time.perf_counter() - started
    workers = os.cpu_count() or 1
    started = time.perf_counter()
    with ThreadPoolExecutor(max_workers=workers) as pool:
        parallel = list(pool.map(
            lambda f: quorvane.run(flow_rate=f, layers=40, height_divisions=200), flows))
    parallel_time = time.perf_counter() - started
    for a, b in zip(serial, parallel):
        assert a.results == b.results
    print(f"\n8 runs: serial {serial_time:.3f} s, {workers} threads {parallel_time:.3f} s, "
          f"speed-up {serial_time / parallel_time:.2f}")

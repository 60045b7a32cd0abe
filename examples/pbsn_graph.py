# Pb-Sn at x(Sn) = 0.3 stepped from 500 K to 700 K every 20 K through the shared library: the
# graph file the steps write is loaded back and the amount of LIQUID is taken from its plot.
# Usage: python3 pbsn_graph.py LIBRARY DATABASE_BASE_PATH
import ctypes as C
from pbsn_library import open_pbsn, i, d
kv = open_pbsn(b"pbsn_step.mpr")
# In the equilibrium module: the stepping, then each point computed at the graphics-output print level
# and stored as a record of the graph file.
kv.kv_set_module(i(3)); kv.step_temperature(d(500.0), d(700.0), d(20.0)); kv.set_print_level(i(-3))
for n in range(1, 12):
    kv.set_temperature(d(500.0 + 20.0 * (n - 1))); kv.compute_equilibrium(); kv.store_plot(i(n))
kv.store_plot(i(-1)); name = C.create_string_buffer(260); kv.kv_get_gph_file_name(name, 260)
graph = name.raw.decode().rstrip(); print("graph file", graph.rsplit("/", 1)[-1])
print("load status", kv.gph_load_file(graph.encode(), len(graph)))
# One curve: the amount (code 1) of the phase (basis 3) LIQUID (item p) against the stepped temperature (12).
phases, item = C.c_int32(), C.create_string_buffer(20); kv.gph_num_items(C.byref(C.c_int32()), C.byref(phases), C.byref(C.c_int32()))
liquid = next(p for p in range(1, phases.value + 1) if kv.gph_item_name(i(2), i(p), item, 20) or item.raw.strip() == b"LIQUID")
options = (C.c_int32 * 20)(*[0, 0, 0, 0, 1, 3, liquid, 0, 0, 1, 1, 1, 1, 0, 12, 0, 0, 0, 0, 0])
x, y, points, curves = (C.c_double * 1125)(), (C.c_float * (1500 * 1125))(), C.c_int32(), C.c_int32()
titles = [C.create_string_buffer(80) for _ in range(3)]
kv.gph_create_plot(graph.encode(), len(graph), options, C.byref(points), C.byref(curves), x, y, titles[0], 80, titles[1], 80, titles[2], 80)
last = points.value - 1
print("points", points.value, "curves", curves.value)
print("LIQUID at %.0f K: %.6f mol" % (x[last], y[last * 1500]))
kv.deinitialise_kalvor()

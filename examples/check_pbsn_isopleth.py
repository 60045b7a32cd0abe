# The check of pbsn_isopleth.py's output (run_example.sh), by equilibria of its own through the library:
# every point lies on a boundary of its label phase (the phase present on one side and absent on the
# other, at x +- 0.001 at the same T or at T +- 0.1 K at the same x; T = 400 + 250 y), and at x(Sn) = 0.2
# the liquidus (label FCC_A1) and the solidus (label LIQUID), interpolated between the two points of a
# curve that bracket it, lie within 0.5 K of the boundary search.
# Usage: python3 check_pbsn_isopleth.py LIBRARY DATABASE_BASE_PATH POINTS_FILE
import ctypes as C, os, sys
from pbsn_library import open_pbsn, i, d

kv = open_pbsn(argv=[sys.argv[0], sys.argv[1], os.path.abspath(sys.argv[2])])
kv.set_pressure(d(1.0e5))
kv.phase_boundary_temperature.restype = C.c_double
points = [(float(x), float(y), int(line), int(label), int(curve))
          for x, y, line, label, curve in (l.split() for l in open(sys.argv[3]) if l.strip())]
assert len(points) > 50, "too few points: %d" % len(points)

def at(x, t):
    x = min(max(x, 1.0e-5), 1.0 - 1.0e-5)
    kv.set_init_component_amount(i(1), d(1.0 - x)); kv.set_init_component_amount(i(2), d(x))
    kv.set_temperature(d(t)); kv.compute_equilibrium()

def present(phase, x, t):
    at(x, t)
    return kv.phase_stable(i(phase)) == 1

def on_boundary(p, x, t, dx, dt):
    return present(p, x - dx, t) != present(p, x + dx, t) or present(p, x, t - dt) != present(p, x, t + dt)

for x, y, line, label, curve in points:
    t, p = 400.0 + 250.0 * y, abs(label)
    assert on_boundary(p, x, t, 0.001, 0.1), \
        "not on a boundary of phase %d: x %.6f T %.3f (line %d curve %d)" % (p, x, t, line, curve)

def phase_named(name):
    buffer = C.create_string_buffer(24)
    for p in range(1, kv.act_no_of_phases() + 1):
        kv.act_phase_name(buffer, 24, i(p))
        if buffer.raw.decode().strip() == name:
            return p
    raise AssertionError("no phase " + name)

def mapped_temperature(phase, x0):
    found = []
    for a, b in zip(points, points[1:]):
        if a[3] == b[3] == phase and a[4] == b[4] and min(a[0], b[0]) <= x0 <= max(a[0], b[0]) and a[0] != b[0]:
            ta, tb = 400.0 + 250.0 * a[1], 400.0 + 250.0 * b[1]
            found.append(ta + (tb - ta) * (x0 - a[0]) / (b[0] - a[0]))
    assert len(found) == 1, "phase %d: %d mapped crossings of x(Sn) = %g" % (phase, len(found), x0)
    return found[0]

at(0.2, 650.0)
start, end, status, failed = C.c_double(), C.c_double(), C.c_int32(), C.c_int32()
kv.compute_boundary_temperature(d(650.0), d(400.0), d(1.0e-4), i(3), i(0), d(0.0), C.byref(start), C.byref(end),
                                C.byref(status), C.byref(failed))
assert failed.value == 0, "boundary search failed"
for k, name in ((1, "FCC_A1"), (2, "LIQUID")):
    searched, mapped = kv.phase_boundary_temperature(i(k)), mapped_temperature(phase_named(name), 0.2)
    assert abs(searched - mapped) < 0.5, "%s boundary at x(Sn) 0.2: mapped %.3f K, searched %.3f K" % (name, mapped, searched)
kv.deinitialise_kalvor()
print("%d points on their boundaries; liquidus and solidus at x(Sn) = 0.2 as searched" % len(points))

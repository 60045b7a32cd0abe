# The Pb-Sn isopleth from x(Sn) = 0 to 1 and 400 to 650 K at 1e5 Pa, mapped one step at a time through
# the shared library's stepping exports in their calling order (standard ctypes only): groups and range,
# set-ups, edges, line starts and next points with the corner loop and the read-back after each line
# event, lines begun inside, sticks. Prints every point handed back: "x y line label curve" (x and y the
# diagram fractions, T = 400 + 250 y; label the phase whose amount is zero along the curve, minus the
# phase for a stick).
# Usage: python3 pbsn_isopleth.py LIBRARY DATABASE_BASE_PATH
import ctypes as C
from pbsn_library import open_pbsn, i, d

kv = open_pbsn()
I = C.c_int32
status, x, y, more, first = I(), C.c_float(), C.c_float(), I(), I()
line, label, curve, jpoint, error = I(), I(), I(), I(), I()

def group(name, amounts):
    number = I()
    kv.create_composition_group(name, len(name), C.byref(number))
    for component, amount in enumerate(amounts, 1):
        kv.set_group_composition(C.byref(number), i(component), d(amount))
    return number.value

# 1. The section: from group 'Pb' to group 'Sn' in 50 steps, 400 to 650 K, 1e5 Pa.
pb, sn = group(b"Pb", (1.0, 0.0)), group(b"Sn", (0.0, 1.0))
kv.range_composition(i(pb), i(sn), d(0.0))
kv.set_number_of_group_steps(i(50))
kv.set_temperature_range(d(400.0), d(650.0), d(0.0))
kv.set_pressure(d(1.0e5))
# 2 to 4. Set-ups and the edges.
kv.newisosetup_x_t()
kv.newisosetup(C.byref(status))
entries, side = I(), I(0)
kv.newisoedges(C.byref(entries), C.byref(side))

restart = [True]  # the first read-back of the section walks every curve

def read_back(last):
    first.value = -1
    while True:
        kv.newisospitout(i(last), i(-1 if restart[0] else 0), C.byref(x), C.byref(y), C.byref(more),
                         C.byref(first), C.byref(line), C.byref(label), C.byref(curve))
        if not more.value & 1:
            break
        print("%.6f %.6f %d %d %d" % (x.value, y.value, line.value, label.value, curve.value))
    restart[0] = False

def corner_loop(mode):
    while True:
        kv.newisoextrappoints(i(mode), C.byref(status), C.byref(x), C.byref(y))
        if status.value == 1:
            mode = 3
        elif status.value == 2:
            mode = 2
        else:
            return

# 5 to 10. The lines: from the edge entries (rows ist, positions k), then from inside.
ist, k, start_mode, last, edge_phase = 1, 1, 1, 0, entries.value > 0
calls = 0
while calls < 20000:
    if not edge_phase:
        row, position = I(), I()
        kv.newnewisopart6(i(0), C.byref(status), C.byref(row), C.byref(position))
        if status.value != 2:
            break
        ist, k, start_mode = row.value, 1, 2
    if last == 5:
        kv.newisorestartpoint(C.byref(status), C.byref(x), C.byref(y))
    else:
        kv.newisofirstpoint(i(ist), i(k), i(start_mode), C.byref(status), C.byref(x), C.byref(y), C.byref(label))
    last = 0
    if status.value == 3:
        start_mode = 2
    elif status.value != 4:
        step = 1
        while calls < 20000:
            calls += 1
            kv.newisonextpoint(i(0), i(0), i(step), C.byref(status), C.byref(x), C.byref(y), C.byref(error))
            last, step = status.value, 2
            if last in (2, 5):
                corner_loop(4); read_back(last); start_mode = 2
                break
            if last == 6:
                start_mode = 2
                break
            if last == 4:
                step = 1
                corner_loop(1); read_back(last)
            elif last != 3:
                kv.givejpoint(C.byref(jpoint))
                if jpoint.value != 1:
                    step = 1
                else:
                    corner_loop(1); read_back(last)
                    if last == 1:
                        step = 1
    if edge_phase:
        k += 1
        if k > 6:
            k, ist = 1, ist + 1
        edge_phase = ist <= entries.value
    else:
        ist, k = ist + 1, 1

# 11. The sticks, each routine's curves read back when it appended any.
for extend in (kv.newisosticks2, kv.newisosticks4):
    added = I()
    extend(i(0), C.byref(added))
    if added.value:
        first.value = -1
        while True:
            kv.newisospitoutsticks2(C.byref(first), C.byref(x), C.byref(y), C.byref(more), C.byref(line),
                                    C.byref(label), C.byref(curve))
            if not more.value & 1:
                break
            print("%.6f %.6f %d %d %d" % (x.value, y.value, line.value, label.value, curve.value))
kv.deinitialise_kalvor()

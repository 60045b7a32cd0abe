# The check of pbsn_equilibrium.py's output (run_example.sh): two phases,
# their amounts adding up to one mole, and nothing else.
import sys
lines = open(sys.argv[1]).read().split("\n")[:-1]
amounts = {l.split()[0]: float(l.split()[1]) for l in lines}
assert set(amounts) == {"LIQUID", "FCC_A1"}, lines
assert abs(sum(amounts.values()) - 1.0) < 1e-6, amounts

A substance that melts at 1000 K: Cp 25 J/(mol K), then 30 J/(mol K) as a liquid
 MELT
 H298 = 0 J/mol, S298 = 30 J/(mol K), two heat-capacity ranges
 0.0  0.0  30.0  2
    a        b        c        d        T / K    dH / J/mol
 25.0     0.0      0.0      0.0      1000.0   10000.0
 30.0     0.0      0.0      0.0      2000.0   0.0

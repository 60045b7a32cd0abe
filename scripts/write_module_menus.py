#!/usr/bin/env python3
"""Writes the menu files of the calculation modules into data/prefix, and
the windowed program's own file 99.

The calculation modules (2, 3, 4, 6, 7, 8, 12, 13, 14 and 17) share their
sub-menus and messages; they differ in the module menu (41), whose items a
module does not have are marked "#", and in the commit word of the Define
command (module 2 saves with "Save", the modules that read a system data
file with "!"). The code fixes the menu and entry numbers; the words below
are data. The help record of an entry is the first record of its text in
data/kalvor_help.txt (texts are numbered in order from record 2, one record
per line), so the files agree with the help file the build writes.

File 99, which the windowed program loads at start and after its character
interface, holds no menus and the messages of file 1, so that every code
keeps its text there.

Run from anywhere: python3 scripts/write_module_menus.py
"""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PREFIX = os.path.join(ROOT, "data", "prefix")
HELP_SOURCE = os.path.join(ROOT, "data", "kalvor_help.txt")

MODULES = [2, 3, 4, 6, 7, 8, 12, 13, 14, 17]
ASSESSMENT = 17
TERNARY = 4
GIBBS_CURVES = 12
BINARY = 13


def file_number(module):
    return 1 + 3 * (module - 1)


def help_records():
    """(file, menu, key) -> the first record of its help text."""
    records = {}
    record = 2
    current = None
    count = 0
    with open(HELP_SOURCE, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\n").rstrip("\r")
            if current is None:
                if not line or line.startswith(";"):
                    continue
                m = re.match(r">> (\d+)(?:/(\d+))? (.+?) *$", line)
                if not m:
                    raise SystemExit("bad help line: " + line)
                fnum = int(m.group(1))
                menu = int(m.group(2)) if m.group(2) else fnum
                current = (fnum, menu, m.group(3))
                count = 0
            elif line == "END!":
                records[current] = record
                record += max(count, 1)
                current = None
            else:
                count += 1
    return records


def has_plots(module):
    return module not in (2, 6, 7, 8)


def has_graph_menus(module):
    """The assessment's menus 144 to 157 are its own: its graph items answer 2640."""
    return has_plots(module) and module != ASSESSMENT


def module_menu(module):
    """Menu 41: the 21 module items."""
    assessment = module == ASSESSMENT
    plots = has_plots(module)
    items = [
        ("Define", "The system: a data file, or components and sources"),
        ("List", "List results and set up experiments"),
        ("Classify", "Classify components, substances and phases"),
        ("Units", "Output units of temperature and pressure"),
        ("Modify", "Change assessment parameters") if assessment else ("#Spare_5", "#"),
        ("Step", "What is stepped, and its range"),
        ("Set", "Conditions: temperature, pressure, amounts, constraints"),
        ("Run_Length", "Length of a parameter step run") if assessment else ("#Spare_8", "#"),
        ("Tag_Listing", "List the parameters to the tag file") if assessment
        else ("Upper_Case", "Read formulas in capitals, or again in mixed case"),
        ("Correlation_Plot", "Plot calculated against experimental values") if assessment
        else (("Plot", "Graph file commands: file, title, plot, table") if plots else ("#Spare_10", "#")),
        ("Save_Setup", "Write the set-up and load files") if assessment
        else ("Write_Data_File", "Write the system data file of the searched system"),
        ("Compute", "Settings of the calculation, then compute"),
        ("Optimise", "Optimise the parameters") if assessment else ("#Spare_13", "#"),
        ("New_Plot_File", "Close the plot file and start a new one"),
        ("Restore_Selected", "Restore selected parameters") if assessment
        else (("Abscissa", "Choose the abscissa of the plot") if plots else ("#Spare_15", "#")),
        ("Restore_Start", "Restore the start values of the parameters") if assessment
        else (("Ordinate", "Choose the ordinate of the plot") if plots else ("#Spare_16", "#")),
        ("Return", "Back to the main menu"),
        ("Change_Module", "Go on in another calculation module"),
        ("Errors", "Report the stored errors and warnings"),
        ("Graph_Point", "Store the results as the next graph point"),
        ("Graph_End", "End the graph file"),
    ]
    return items


def condition_words(step):
    """Menus 46 (Set), 47 and 48 (Step): keyword numbers 1 to 26 (27: guided, Set only)."""
    words = [
        ("Temperature", "Temperatures, K" if not step else "Step the temperature: start, end, step, K"),
        ("Pressure(*)", "Pressures, Pa, or (species) a partial pressure"
         if not step else "Step the pressure, Pa, or (species) a partial pressure"),
        ("Volume", "Gas volumes, m3" if not step else "Step the gas volume: start, end, step, m3"),
        ("N(*)", "AMOUNT (MOL) :" if not step else "Step an amount, mol: N(component) or N(species<phase>)"),
        ("W(*)", "MASS (KG) :" if not step else "Step a mass, kg: W(component) or W(species<phase>)"),
        ("X(*)", "Mole fraction of a species: X(species<phase>)"),
        ("Log_P(*)", "Log10 of the partial pressure of a species"),
        ("Molality(*)", "Molality of a species: Molality(species<aq>)"),
        ("Log_Molality(*)", "Log10 of the molality of a species"),
        ("Phase_X(*)", "Mole fraction of a component in a phase: Fe<fcc>"),
        ("Phase_W(*)", "Mass fraction of a component in a phase: Fe<fcc>"),
        ("User_Var(*)", "Application variable: User_Var(name) value"),
        ("Enthalpy", "Enthalpy of the system, J"),
        ("Portion(*)", "Portion of a phase: Portion(phase,part)"),
        ("Phase_Amount(*)", "Amount of a phase: Phase_Amount(phase)"),
        ("Portion_Mass(*)", "Mass portion of a phase: Portion_Mass(phase,part)"),
        ("#Phase_Target(*)", "#"),
        ("Mu(*)", "Chemical potential of a component: Mu(component)"),
        ("#Spare_19(*)", "#"),
        ("System_Volume", "Volume of the system, m3"),
        ("#Spare_21", "#"),
        ("#Spare_22", "#"),
        ("#Spare_23", "#"),
        ("#Spare_24", "#"),
        ("!", "Accept the conditions" if not step else "Accept what is stepped"),
        ("Cancel", "Back without the changes"),
    ]
    if not step:
        words.append(("Guided", "Give the conditions one after another"))
    return words


VALUE_WORDS = [("Undefined", "The undefined value"), ("User_Var(*)", "The value of an application variable")]

QUANTITY_WORDS = [
    ("Undefined", "The undefined value"),
    ("Enthalpy", "Enthalpy of the system, J"),
    ("Gibbs_Energy(*)", "Gibbs energy (of a named species), J"),
    ("Temperature(*)", "Temperature (of a phase boundary), K"),
    ("Pressure(*)", "Pressure (partial pressure of a species), Pa"),
    ("Volume(*)", "Volume (of a named phase), m3"),
    ("Mole_Fraction(*)", "Mole fraction: Mole_Fraction(Fe<fcc>)"),
    ("Mass_Fraction(*)", "Mass fraction: Mass_Fraction(Fe<fcc>)"),
    ("Activity(*)", "Activity of a component or species"),
    ("Amount(*)", "Amount, mol"),
    ("Mass(*)", "Mass, kg"),
    ("User_Var(*)", "Value of another application variable"),
    ("Add(*)", "Sum: Add(a:b)"),
    ("Subtract(*)", "Difference: Subtract(a:b)"),
    ("Multiply(*)", "Product: Multiply(a:b)"),
    ("Divide(*)", "Quotient: Divide(a:b)"),
    ("Log10(*)", "Decimal logarithm: Log10(x)"),
    ("Ln(*)", "Natural logarithm: Ln(x)"),
    ("Exp(*)", "Exponential: Exp(x)"),
    ("Sqrt(*)", "Square root: Sqrt(x)"),
    ("Viscosity(*)", "Viscosity of a named phase, Pa.s"),
    ("Conductivity(*)", "Electrical conductivity of a named phase, S/m"),
]


# Menu 58: the quantities of the experiment command (the keyword number is the kind).
EXPERIMENT_QUANTITY_WORDS = QUANTITY_WORDS[1:]


def shared_menus(module):
    """Every menu but 41, in the order written: (number, keys, second-kind entries)."""
    define_commit = ("Save", "Search the databases for the system") if module == 2 \
        else ("!", "Read the data file, or search and write it, and read it")
    menus = [
        (42, [("Data", "Name of the system data file, in quotes"),
              ("Output_Data_File", "Name of the system data file to write"),
              ("System", "Components, in quotes, separated by commas"),
              ("Experiment", "Name of the experiment file, in quotes"),
              ("Source", "Databases to search: names, All or None"),
              define_commit,
              ("Return", "Leave without defining a system"),
              ("Guided", "Give the definition one item after another")], []),
        (52, [], [("'Fe,Cr,C'", "Components in quotes, separated by commas")]),
        (53, [("Newest", "The newest graph file")], [("'name'", "A file name in quotes")]),
        (85, [("All", "Every open database"), ("None", "No database")], []),
        (44, [("Constrained", "A component of class 3"),
              ("Marked", "A substance of class 2"),
              ("Normal", "Normal: takes part in the calculation"),
              ("Absent", "Absent: takes no part in the calculation"),
              ("Free", "Free: the amount (or T, P) is calculated"),
              ("Miscibility(*)", "Copies of a phase for miscibility gaps"),
              ("Value(*)", "Constraint value of a component"),
              ("Reference(*)", "Reference state of a component"),
              ("!", "Accept the classes"),
              ("Cancel", "Back without the changes"),
              ("Guided", "Give the classes one after another")], []),
        (59, [("Component(*)", "Components: numbers, names, ranges or All"),
              ("Substance(*)", "Substances: numbers, ranges or All"),
              ("Phase(*)", "Phases: numbers, names, ranges or All"),
              ("Temperature", "The temperature"),
              ("Pressure", "The pressure")], [("'formula<phase>'", "One substance by its formula")]),
        (75, [("Normal", "One copy: no miscibility gap")], [("number", "1, 2, 3, 11 or 12")]),
        (78, [("Undefined", "No constraint value")], [("number", "The constraint value")]),
        (87, [("Default", "The default reference state")], [("number", "A phase number, -1000 or -1500")]),
        (45, [("Temperature", "Temperature unit of the listings"),
              ("Pressure", "Pressure unit of the listings"),
              ("#Spare_3", "#"), ("#Spare_4", "#"), ("#Spare_5", "#"),
              ("!", "Accept the units"),
              ("Cancel", "Back without the changes")], []),
        (130, [("Kelvin", "K"), ("Celsius", "C"), ("Rankine", "R"), ("Fahrenheit", "F")], []),
        (142, [("Pa", "Pa"), ("Bar", "bar"), ("Atm", "atm"), ("MmHg", "mmHg"), ("Psi", "psi"), ("Psig", "psig")], []),
        (46, condition_words(False), []),
        # The model labels of the state listings, by model number.
        (49, [(name, "Gibbs-energy model %d" % (k + 1)) for k, name in enumerate(MODEL_NAMES)], []),
        (47, condition_words(True), []),
        (48, condition_words(True), []),
        (69, VALUE_WORDS, [("number", "A temperature, K")]),
        (70, VALUE_WORDS, [("number", "A pressure, Pa")]),
        (68, VALUE_WORDS, [("number", "A gas volume, m3")]),
        (74, VALUE_WORDS, [("number", "An amount, mol")]),
        (79, VALUE_WORDS, [("number", "A mass, kg")]),
        (76, VALUE_WORDS, [("number", "Start, end and step of the range")]),
        (119, [], [("number", "Number of steps")]),
        (50, QUANTITY_WORDS, [("number", "A number")]),
        (40, QUANTITY_WORDS, [("number", "A number")]),
        (51, [("Initial_Point_Option", "Initial point of the calculation"),
              ("Second_Setting", "Second setting of the calculation"),
              ("Stages_Required", "Stages of the minimisation"),
              ("Print_Level", "Detail of the results listing"),
              ("Message_Level", "Message level of the calculation"),
              ("First_Setting", "First setting of the calculation (step)"),
              ("!", "Compute now"),
              ("Return", "Back without computing"),
              ("Assessment", "Add the fixed parameter changes first ?"),
              ("Guided", "Give the settings one after another")], []),
        (80, [("Guess_File", "Read from guess.ini"),
              ("Program", "Set by the program"),
              ("Previous_Solution", "The previous solution"),
              ("Lower_Bound", "The lower bound"),
              ("Previous_Active_Set", "The previous active set"),
              ("Read_In", "Read in")], []),
        (81, [("Undefined", "The undefined value"), ("Two", "2"), ("Three", "3"), ("Four", "4"), ("Five", "5")],
         [("number", "A number")]),
        (82, [("Stage_1_And_2", "Stage 1, then stage 2"),
              ("Stage_1", "Stage 1 only"),
              ("Stage_2", "Stage 2 only, from the last result"),
              ("Stage_1_2_Set_In_2", "Stage 1 and 2, values set in stage 2"),
              ("Robust_Stage_2", "Stage 2, stage 1 only if necessary"),
              ("Stage_1_Plus", "Stage 1 plus"),
              ("Stage_1_Then_2", "Stage 1, then stage 2, stage-1 listing"),
              ("Stage_1_And_3", "Stage 1 and stage 3"),
              ("Stage_3", "Stage 3 only"),
              ("Stage_1_3_Set_In_3", "Stage 1 and 3, values set in stage 3"),
              ("Robust_Stage_3", "Stage 3, stage 1 only if necessary"),
              ("List_Again", "No calculation: list the last results again")], []),
        (83, [("Minus_6", "-6"), ("Minus_5", "-5"), ("Minus_4", "-4"),
              ("Graphics_Output", "-3: graph records of a stepped run"),
              ("Quiet", "-2: nothing listed"),
              ("Brief", "-1: the settings only"),
              ("Default_Results", "0: the default results listing"),
              ("More_Results", "1"), ("Full_Results", "2"), ("All_Results", "3"),
              ("Tables_1", "Extra tables 1"), ("Tables_2", "Extra tables 2"),
              ("Tables_3", "Extra tables 3"), ("Tables_4", "Extra tables 4"),
              ("Tables_5", "Extra tables 5"), ("Tables_6", "Extra tables 6"),
              ("Tables_7", "Extra tables 7"), ("Tables_8", "Extra tables 8")], []),
        (84, [], [("number", "The message level")]),
        (86, [("Default", "The default value")], [("number", "A number")]),
        (102, [("Yes", "Yes"), ("No", "No")], []),
        # The experiment and listing command (module item 2) and its answers.
        (43, [("Sections", "Sections of the listing: Elements, ..., All"),
              ("Property", "The calculated quantity of the experiment"),
              ("Enthalpies", "Enthalpies of the initial and equilibrium state"),
              ("Evaluate", "List, then evaluate and store the experiment"),
              ("Value", "The experimental value"),
              ("Uncertainty", "Uncertainty (a negative number: % of the value)"),
              ("Weight", "Weight of the experiment"),
              ("Tables", "Assessment tables after the evaluation"),
              ("Experiments", "Experiments of the table, or list the results"),
              ("Label", "Label of the experiment, in quotes"),
              ("Return", "Back without evaluating"),
              ("Abscissa", "The abscissa of the experiment"),
              ("Guided", "Sections, then the property")], []),
        (55, [("Elements", "The elements"),
              ("Components", "The components"),
              ("Phases", "The phases"),
              ("Species", "The species"),
              ("Unary_Parameters", "The unary parameters"),
              ("Conditions", "The conditions"),
              ("All", "All six sections")], []),
        (58, EXPERIMENT_QUANTITY_WORDS, []),
        (144, VALUE_WORDS, [("number", "A value")]),
        (125, [("Parameters(*)", "Parameter values: (index), (*) or none for all"),
               ("Ranges(*)", "Temperature ranges of the parameters"),
               ("Offsets(*)", "Offsets of the parameters"),
               ("Experiments", "The selected experiments")], []),
        (153, [("Select(*)", "Experiments by number or label: Select(1-3,5)"),
               ("Full_Listing", "List the results of the last calculation again")], []),
        (154, [], [("'label'", "A label in quotes")]),
        (159, [("Temperature", "The temperature, K"),
               ("X(*)", "Mole fraction of a component: X(Sn)"),
               ("W(*)", "Mass fraction of a component: W(Sn)"),
               ("Pressure(*)", "Pressure, Pa, or (species) a partial pressure"),
               ("#Spare_5", "#"), ("#Spare_6", "#"), ("#Spare_7", "#"),
               ("User_Var(*)", "An application variable: User_Var(name)")], []),
    ]
    if has_graph_menus(module):
        own = GRAPH_MENUS_OF_MODULE.get(module, {})
        menus += [(number, ) + own[number] if number in own else (number, keys, second)
                  for number, keys, second in GRAPH_MENUS]
    if module == TERNARY:
        menus.append(TERNARY_FACTOR_MENU)
    if module == ASSESSMENT:
        menus += [
            (145, [("Index", "Index of the parameter"),
                   ("Link", "Follow the parameter of this index"),
                   ("Type", "Fix, Step, Optimise or Remove"),
                   ("Offset", "Offset from the data-file value"),
                   ("Value", "Absolute value of the parameter"),
                   ("Scale", "Scale of the parameter"),
                   ("!", "Accept the changes"),
                   ("Cancel", "Back without the changes")], []),
            (146, [], [("number", "A number")]),
            (147, [("Fix", "Fixed"), ("Step", "Stepped"), ("Optimise", "Optimised"), ("Remove", "Taken out")], []),
            # The optimisation run (module item 13) and its answers.
            (148, [("Method", "Quasi_Newton, Polytope or Least_Squares"),
                   ("Monitor", "Progress graph, None or a monitor mode"),
                   ("Evaluations", "Most objective evaluations; 0 runs the experiments"),
                   ("Redraw_Interval", "Points between redraws of the progress graph"),
                   ("Tolerance", "Convergence tolerance of the method"),
                   ("Go", "Optimise the parameters now"),
                   ("Return", "Back without optimising")], []),
            (149, [("Quasi_Newton", "1: quasi-Newton with difference gradients"),
                   ("Polytope", "2: polytope (simplex) search"),
                   ("Least_Squares", "3: least squares without derivatives")], []),
            (151, [], [("number", "A number")]),
            (152, [("Graph", "Draw the progress graph (20001)"),
                   ("None", "No graph and no progress lines (0)")], [("number", "A monitor mode")]),
            # The reports of module items 8 to 11 and 15.
            (150, [("Steps", "Number of steps of each stepped parameter"),
                   ("Go", "Step the stepped parameters now"),
                   ("Return", "Back without stepping")], []),
            (158, [("Species", "Parameters of species (no comma in the name)"),
                   ("Interactions", "Parameters of interactions"),
                   ("All", "Every parameter"),
                   ("Return", "Back to the module menu"),
                   ("List", "List to the screen and the tag file")], []),
            (155, [("Error_Plot", "Error of each experiment as a bar"),
                   ("Data_Plot", "Experimental and calculated values"),
                   ("Residual_Plot", "Errors against the abscissa"),
                   ("Correlation_Plot", "Calculated against experimental values"),
                   ("Title", "Title of the plot, in quotes, or Automatic"),
                   ("Draw", "Draw the plot chosen"),
                   ("Return", "Back without drawing")], []),
            (94, [("Automatic", "The automatic title")], [("'title'", "The title in quotes")]),
            (160, [("Setup_File", "Name of the set-up macro, in quotes"),
                   ("Load_File", "Name of the load file, in quotes"),
                   ("Parameters", "Parameters whose values are stored"),
                   ("#Spare_4", "#"),
                   ("Save", "Store the values and write the files"),
                   ("Return", "Back to the module menu")], []),
            (61, [("Return", "Back without a name")], [("'name'", "A file name in quotes")]),
            (157, [("Unlinked", "Every parameter that follows no other"),
                   ("Return", "Back to the module menu"),
                   ("!", "Accept the parameters typed")], [("number", "Index of a parameter")]),
            (156, [("Select", "Parameters to restore"),
                   ("Restore", "Restore the stored values"),
                   ("Return", "Back to the module menu")], []),
        ]
    return menus


# The graph commands: the graph-file menu (90) of the module item Plot, the
# abscissa (91) and ordinate (92) menus of the items Abscissa and Ordinate,
# and their sub-menus. Menus 53 (a file name), 102 (yes or no) and 144 (no
# value, or a number) are shared with the other commands.
GRAPH_MENUS = [
    (90, [("File", "Name the graph file, in quotes, or Newest"),
          ("List_Files", "List the result files of this folder"),
          ("Title", "Title of the plot, in quotes, or the file's own"),
          ("Labels", "Labels of the curves"),
          ("Device", "Screen, hard copy or both"),
          ("Layout", "A full page or a smaller diagram"),
          ("Basis", "Amounts in the key: moles or masses"),
          ("Plot", "Plot the graph"),
          ("Table", "Write a table file instead: its layout"),
          ("!", "Accept: the table is written, or the settings kept"),
          ("Return", "Back without plotting"),
          ("Stack", "A stacked plot of the curves"),
          ("Overlay", "A plot-command file drawn onto the plot"),
          ("Experimental_Data", "Experimental data on the plot"),
          ("Data_Key", "Key of the experimental data")], []),
    (140, [("Blocks", "Two columns for each curve, block after block"),
           ("Columns", "One line per point, a column for each curve"),
           ("Comma_Separated", "One line per point, values separated by commas"),
           ("None", "No table: the graph is plotted")], []),
    (94, [("Head_Line", "The head line of the graph file")], [("'title'", "The title in quotes")]),
    (113, [("Numbers", "Curve numbers and bundles; names in the key"),
           ("Formulas", "Curve numbers and bundles; formulas in the key"),
           ("None", "No labels and no names in the key"),
           ("Numbers_Only", "Curve numbers and bundles; no names in the key"),
           ("Names", "Curve names on the curves; no names in the key")], []),
    (114, [("Both", "The screen and the hard copy"),
           ("Screen", "The screen only"),
           ("Hard_Copy", "The hard copy only"),
           ("Return", "Back: the device choice stays"),
           ("#Spare_5", "#")], []),
    (115, [("Full_Page", "A full page with the key"),
           ("Small_Diagram", "A smaller diagram")], []),
    (116, [("Mole", "Amounts in moles"), ("Mass", "Amounts as masses")], []),
    (118, [("None", "No stacking"),
           ("Fractional", "Stacked fractions of the total"),
           ("Fractions", "Stacked fractions of the total, as Fractional"),
           ("Stacked", "The curves stacked on one another"),
           ("Cumulative", "The curves stacked, as Stacked"),
           ("Remove(*)", "Remove a phase from the stack: Remove(phase)"),
           ("Proportions", "Stacked fractions of the total, as Fractional")], []),
    (141, [("None", "No plot-command file")], [("'file'", "The plot-command file in quotes")]),
    (150, [("None", "No key")], [("'key'", "The key in quotes, 20 characters")]),
    (151, [("Columns(*)", "Key-text lines: Columns(x,T) or Columns(x,T,symbol)"),
           ("Data_File", "A data file of points"),
           ("Plot_Commands", "A plot-command file"),
           ("None", "No experimental data")], []),
    (91, [("Amount", "Amount of a component, species or phase, mol"),
          ("Mass", "Mass of a component, species or phase, kg"),
          ("Mole_Fraction", "Mole fraction of a species"),
          ("Weight_Fraction", "Mass fraction of a species"),
          ("Chemical_Potential", "Chemical potential of a species"),
          ("Molality", "Molality of a species"),
          ("Partial_Pressure", "Partial pressure of a species"),
          ("Gas_Volume", "Volume of the gas phase (constant pressure)"),
          ("#Spare_9", "#"),
          ("Log_Scale", "Decimal logarithm of the abscissa"),
          ("Limits", "Lower and upper limit, or Automatic"),
          ("Stored", "Back to the stored abscissa of the file"),
          ("Pressure", "The pressure (constant volume)"),
          ("Temperature", "The temperature"),
          ("User_Variable", "An application variable of the file"),
          ("Component_Activity", "Activity of a component"),
          ("Phase_Composition", "Composition of a phase"),
          ("!", "Accept the abscissa"),
          ("Return", "Back without the changes"),
          ("Reciprocal", "Reciprocal of the abscissa"),
          ("PH", "The pH"),
          ("Shift", "A value added to the abscissa"),
          ("Factor", "A factor of the abscissa"),
          ("Eh", "The Eh, V"),
          ("Enthalpy", "Enthalpy of the system, J")], []),
    (100, [("Component(*)", "A component: Component(name)"),
           ("Substance(*)", "A substance: Substance(number)"),
           ("Phase(*)", "A phase: Phase(name)")], []),
    (110, [("Substance(*)", "A substance: Substance(number)")], []),
    (103, [("System", "The quantity of the system"), ("No", "Back without it")], []),
    (108, [("Automatic", "Back to automatic scaling")], [("number", "The lower limit, then the upper limit")]),
    (131, [("None", "No user variable in the graph file")], []),
    (107, [("Component(*)", "A component, or none for all: Component(name)")], []),
    (143, [("Return", "Back without it"),
           ("Mole_Fraction(*)", "Mole_Fraction(phase,[1,|2,]component)"),
           ("Mass_Fraction(*)", "Mass_Fraction(phase,[1,|2,]component)"),
           ("Molality(*)", "In the aqueous phase: Molality(component)")], []),
    (56, [("Molality", "From the molalities"), ("Activity", "From the activities"),
          ("H/+_Ion_Molality", "From the molality of H/+, as Molality")], []),
    (92, [("Amount", "Amounts of components, species or phases, mol"),
          ("Mass", "Masses of components, species or phases, kg"),
          ("Mole_Fraction", "Mole fractions of species"),
          ("Weight_Fraction", "Mass fractions of species"),
          ("Chemical_Potential", "Chemical potentials"),
          ("Molality", "Molalities of species"),
          ("Pressure", "The pressure (constant volume)"),
          ("Volume", "Volumes of the gas, the system or the phases"),
          ("Notional_Activity", "Notional activities of phases"),
          ("Component_Fraction", "Fractions of components in the phases"),
          ("Log_Scale", "Decimal logarithm of the ordinate"),
          ("Limits", "Lower and upper limit, or Automatic"),
          ("Focus_on_Component", "Only curves containing a component"),
          ("Component_Activity", "Activities of components"),
          ("Gibbs_Energy", "Gibbs energy, J"),
          ("!", "Accept the ordinate"),
          ("Enthalpy", "Enthalpy, J"),
          ("Partial_Pressure", "Partial pressures of species"),
          ("Heat_Capacity", "Heat capacity, J/K"),
          ("Temperature", "The temperature"),
          ("User_Variable", "Application variables of the file"),
          ("Entropy", "Entropy, J/K"),
          ("Return", "Back without the changes"),
          ("Reciprocal", "Reciprocal of the ordinate"),
          ("PH", "The pH"),
          ("Shift", "A value added to the ordinate"),
          ("Factor", "A factor of the ordinate"),
          ("Eh", "The Eh, V"),
          ("Density", "Density, kg/m3"),
          ("Activity_Coefficient", "Activity coefficients of components"),
          ("Viscosity", "Viscosities of phases, Pa.s"),
          ("Conductivity", "Electrical conductivities of phases, S/m")], []),
    (147, [("Component(*)", "Components: Component(name), Component(A:B,phase)"),
           ("Substance(*)", "Substances: Substance(number, phase or 1,3,5-7)"),
           ("Phase(*)", "Phases: Phase(name), or none for all"),
           ("Fraction_of_Phases", "Fractions of all phases")], []),
    (101, [("Substance(*)", "Substance(number), or Substance(phase): its own")], []),
    (145, [("Substance(*)", "Substance(number), or Substance(phase): its own"),
           ("Component(*)", "Component(name), or none for all")], []),
    (104, [("Substance(*)", "Substance(number), or none for all of phase 1")], []),
    (146, [("Gas_Phase", "The gas phase (constant pressure)"),
           ("System", "The system"),
           ("Phase(*)", "Phases: Phase(name), or none for all"),
           ("Fraction_of_Phases", "Volume fractions of the phases")], []),
    (152, [("Gas_Phase", "The gas phase (constant pressure)"),
           ("System", "The system"),
           ("Phase(*)", "Phases: Phase(name), or none for all")], []),
    (105, [("Phase(*)", "One phase: Phase(name)"), ("All", "All phases")], []),
    (106, [("Component(*)", "Over the phases: Component(name)"),
           ("Moles_in_Phase(*)", "By phase, moles: Moles_in_Phase(name[,1|2][,comp.])"),
           ("Mass_in_Phase(*)", "By phase, masses: Mass_in_Phase(name[,1|2][,comp.])"),
           ("Aqueous_Molality(*)", "Molality in the aqueous phase: ([component])")], []),
    (109, [("Component(*)", "Curves containing a component: Component(name)"),
           ("None", "All curves")], []),
    (120, [("System", "Of the system"),
           ("Linear_Reference", "Of the system, less the line through its ends"),
           ("Phase(*)", "Of the phases: Phase(name), or none for all")], []),
    (121, [("System", "Of the system"),
           ("Linear_Reference", "Of the system, less the line through its ends"),
           ("Recalculated", "Of the system, from the Gibbs energy"),
           ("Phase(*)", "Of the phases: Phase(name), or none for all")], []),
    (123, [("System", "Of the system, as calculated"),
           ("From_Enthalpy", "Of the system, from the enthalpy"),
           ("From_Gibbs_Energy", "Of the system, from the Gibbs energy")], []),
    (57, [("Molality", "From the molalities"), ("Activity", "From the activities"),
          ("H/+_Ion_Molality", "From the molality of H/+, as Molality")], []),
]


def spares(items, count):
    """Menu entries 1..COUNT: the words of ITEMS (item number -> (key, text)), the others spare."""
    return [items.get(k, ("#Spare_%d" % k, "#")) for k in range(1, count + 1)]


def graph_file_menu(file_text, title_text):
    """Menu 90 with the texts of its items File and Title of one module."""
    keys = [(key, file_text if key == "File" else title_text if key == "Title" else text)
            for key, text in GRAPH_MENUS[0][1]]
    return keys, []


# The graph commands of the Gibbs-energy curves (module 12) draw phase
# functions of the curve store, and those of the binary diagrams (module
# 13) replot a stored diagram: their own words at the item numbers the
# graph commands read.
GRAPH_MENUS_OF_MODULE = {
    GIBBS_CURVES: {
        90: graph_file_menu("Not used by the phase-function plots",
                            "A data file of points drawn onto the plot"),
        91: (spares({10: ("Mass_Fraction", "Mass fractions of component 2 on the axis"),
                     11: ("Limits", "Lower and upper limit, or Automatic"),
                     18: ("!", "Accept the abscissa"),
                     19: ("Return", "Back without the changes")}, 25), []),
        92: (spares({1: ("Gibbs_Energy", "Gibbs energy of the phases, partial or excess"),
                     2: ("Enthalpy", "Enthalpy of the phases, or partial"),
                     3: ("Activity", "Activity of a component"),
                     4: ("Activity_Coefficient", "Activity coefficient of a component"),
                     5: ("Partial_Excess", "Partial excess Gibbs energy of a component"),
                     9: ("Entropy", "Entropy of the phases, or partial"),
                     12: ("Limits", "Lower and upper limit, or Automatic"),
                     13: ("Excess_Entropy", "Excess entropy of the phases, or partial"),
                     16: ("!", "Accept the ordinate"),
                     23: ("Return", "Back without the changes")}, 32), []),
        147: ([("Component(*)", "Partial quantity of a component: Component(name)"),
               ("Phase", "Of the phases"),
               ("Excess", "Excess quantity of the phases")], []),
        101: ([("Component(*)", "Of a component: Component(name)")], []),
        145: ([("#Spare_1", "#"), ("Component(*)", "Of a component: Component(name)")], []),
        105: ([("Component(*)", "Partial entropy of a component: Component(name)"),
               ("Phase", "Entropy of the phases")], []),
        109: ([("Component(*)", "Partial excess entropy: Component(name)"),
               ("Phase", "Excess entropy of the phases")], []),
    },
    BINARY: {
        90: graph_file_menu("A file of experimental points, in quotes",
                            "The diagram file to replot, in quotes: 'name.nbr'"),
    },
}

# Module 4: the two plot factors of the ternary diagram (item 6 of menu 90).
TERNARY_FACTOR_MENU = (200, [], [("number", "Up to two plot factors")])

MODEL_NAMES = ["PURE SUBSTANCE", "IDEAL GAS", "AQUEOUS", "REDLICH-KISTER", "SUBLATTICE"] + \
    ["MODEL %d" % m for m in range(6, 23)]

MESSAGES = [
    (308, "THE SUBSTANCE IS NOT IN THE DEFINED SYSTEM - ITS CLASS STAYS"),
    (2640, "THIS ITEM IS NOT AVAILABLE IN THIS MODULE"),
    (3002, "THE SYSTEM TEXT IS NOT A LIST OF COMPONENTS"),
    (4998, "RUN FAILED"),
    (4999, "RUN STOPPED"),
    (7001, "A TEXT IN QUOTES IS EXPECTED HERE, NOT A NUMBER"),
    (7002, "A COMMAND WORD IS EXPECTED HERE, NOT A NUMBER"),
    (7003, "THE SYSTEM DATA FILE OR ITS RESULTS FILE CANNOT BE OPENED"),
    (7005, "NO SYSTEM IS DEFINED - USE DEFINE FIRST"),
    (7007, "NOT A VALID ANSWER HERE"),
    (7009, "COMPONENT NUMBER OR NAME NOT VALID"),
    (7011, "SUBSTANCE NUMBER NOT VALID"),
    (7013, "PHASE NUMBER OR NAME NOT VALID"),
    (7014, "THE LIST HOLDS 30000 ITEMS ALREADY"),
    (7015, "AN ARGUMENT IN BRACKETS IS MISSING OR NOT VALID"),
    (7016, "A NUMBER OF THE LIST IS ABOVE 30000"),
    (7017, "ONLY A SUBSTANCE CAN TAKE THIS CLASS"),
    (7019, "A NUMBER OR A COMMAND WORD IS EXPECTED HERE, NOT A TEXT"),
    (7021, "PHASE NOT FOUND, OR THE PHASE IN < > IS MISSING"),
    (7022, "THE ANSWER IS NOT OF THE KIND EXPECTED HERE (A NUMBER OR A TEXT)"),
    (7023, "AN ELEMENT OF THE FORMULA IS NOT A COMPONENT OF THE SYSTEM"),
    (7025, "NO SUBSTANCE OF THE SYSTEM HAS THIS COMPOSITION"),
    (7027, "THE FORMULA CANNOT BE READ, OR IT HAS A COEFFICIENT"),
    (7029, "A FORMULA WITH ITS PHASE IN < > IS EXPECTED"),
    (7031, "COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE"),
    (7033, "PHASES: NUMBER, NAME, CLASS, MODEL"),
    (7035, "SUBSTANCES: NUMBER, NAME, CLASS"),
    (7036, "UNARY PARAMETERS: NAME, SOURCE, LOWEST AND HIGHEST TEMPERATURE/K"),
    (7037, "ONLY A COMPONENT CAN TAKE THIS CLASS"),
    (7038, "THE TEMPERATURE AND THE PRESSURE CANNOT BE ABSENT"),
    (7039, "THE MISCIBILITY COUNT MUST BE 1, 2, 3, 11 OR 12"),
    (7041, "THE SUBSTANCE IS ABSENT - NO EQUILIBRIUM VALUE CAN BE SET ON IT"),
    (7043, "ONLY A COMPONENT, THE TEMPERATURE OR THE PRESSURE CAN BE FREE"),
    (7051, "WARNING: THE SYSTEM HAS MORE ELEMENTS THAN COMPONENTS"),
    (7053, "THE COMPONENTS ARE NOT INDEPENDENT - NO SYSTEM DEFINED"),
    (7055, "INPUT AMOUNTS OF SUBSTANCES/mol"),
    (7057, "AT MOST TWO AXES CAN BE STEPPED"),
    (7061, "EQUILIBRIUM SETTINGS"),
    (7062, "COMPOSITION GROUPS: AMOUNTS OF THE COMPONENTS/mol"),
    (7063, "STEPPED QUANTITY"),
    (7065, "CALCULATION STOPPED: INTERRUPTED BY THE USER, OR IT FAILED"),
    (7067, "THIS REFERENCE STATE IS NOT ALLOWED FOR THE COMPONENT"),
    (7069, "THE COMPONENT IS ABSENT - NO AMOUNT CAN BE GIVEN"),
    (7071, "THE COMPONENT IS ABSENT - NO MASS CAN BE GIVEN"),
    (7073, "THE NUMBER OF STEPS MUST BE 2 TO 1125"),
    (7075, "THE STEP OF THE RANGE IS ZERO OR POINTS AWAY FROM ITS END"),
    (7077, "THE LIST IS FULL - THE VALUE IS NOT STORED"),
    (7081, "APPLICATION VARIABLES"),
    (7099, "NO SPECIES H/+<aq> OR /-<aq> IN THE SYSTEM"),
    (7999, "50 COMPOSITION GROUPS ARE DEFINED ALREADY"),
    (8000, "THE GRAPH FILE NAME WOULD BE LONGER THAN 256 CHARACTERS"),
    (8002, "THE COUNT FILE count.lis CANNOT BE OPENED, READ OR CREATED"),
    (8003, "THE COMPONENT IS NOT IN THE GRAPH FILE"),
    (8004, "THE SPECIES IS NOT IN THE GRAPH FILE"),
    (8005, "THE PHASE IS NOT IN THE GRAPH FILE"),
    (8006, "NO GRAPH FILE IS NAMED OR READ"),
    (8007, "THE GRAPH FILE CANNOT BE OPENED"),
    (8008, "THIS QUANTITY NEEDS A CALCULATION AT CONSTANT VOLUME"),
    (8009, "THIS QUANTITY NEEDS A CALCULATION AT CONSTANT PRESSURE"),
    (8010, "THE GRAPH FILE HAS A MISSING, DAMAGED OR OVERSIZED RECORD"),
    (8011, "A COMPONENT OF THE GRAPH FILE HAS A NEGATIVE MOLAR MASS"),
    (8012, "NO MASS OR MASS FRACTION CAN BE PLOTTED FROM THIS GRAPH FILE"),
    (8013, "THIS QUANTITY CANNOT BE STACKED"),
    (8014, "A VACANCY HAS NO MASS"),
    (8015, "NO GOOD RESULTS TO PLOT - COMPUTE FIRST"),
    (8016, "THE GAS VOLUME WAS GIVEN: THE CALCULATION HAS NO GAS VOLUME TO PLOT"),
    (8017, "A LOGARITHMIC ABSCISSA NEEDS TWO SUCCESSIVE POSITIVE VALUES"),
    (8018, "THE KEY KEEPS ITS AMOUNT BASIS: THE SYSTEM HAS A BALANCE COMPONENT"),
    (8019, "THE CONTAINING FILTER DOES NOT FIT THIS QUANTITY"),
    (8020, "THE GRAPH IS DRAWN WITHOUT THE CONTAINING FILTER"),
    (8021, "NO COMPONENT OF THE CALCULATION HAS THIS ACTIVITY"),
    (8023, "THE PLOT-COMMAND FILE CANNOT BE OPENED"),
    (8024, "THIS IS NOT A GRAPH FILE: ITS FIRST LINE IS NOT A GRAPH FILE HEAD"),
    (8025, "NO USER VARIABLE OF THE GRAPH FILE IS SELECTED"),
    (8026, "NOT PHASE,COMPONENT OR PHASE,SET,COMPONENT OF THE GRAPH FILE"),
    (8040, "THE TEMPERATURE IS UNDEFINED OR BELOW 1 K - NO GIBBS-ENERGY CURVES"),
    (8050, "NO ASSESSMENT PARAMETER TO LIST: NO SLOT HOLDS IT"),
    (8053, "A NUMBER IS EXPECTED HERE (A KIND WORD AFTER KIND)"),
    (8054, "CHOOSE A PARAMETER BY ITS INDEX FIRST, OR THE INDEX IS NOT VALID"),
    (8055, "THE PARAMETER FOLLOWS ANOTHER ONE - SET ITS VALUE THERE"),
    (8030, "THE TAG FILE CANNOT BE OPENED - NOTHING IS LISTED"),
    (8056, "THE NUMBER OF STEPS MUST BE A WHOLE NUMBER OF 1 OR MORE"),
    (8058, "NO ASSESSMENT PARAMETER TO SELECT - USE MODIFY FIRST"),
    (8059, "NO SELECTION, OR A SELECTED INDEX HAS NO SLOT OF ITS OWN"),
    (8060, "THE PHASE HAS NO PARAMETERS"),
    (8062, "NO EXPERIMENT IS CHOSEN FOR THE PLOT (OR NONE HAS AN ABSCISSA)"),
    (8057, "SELECT(LIST) OR FULL_LISTING IS EXPECTED HERE"),
    (8061, "AN ABSCISSA WORD IS EXPECTED HERE, NOT A NUMBER OR A TEXT"),
    (8063, "THE SET-UP MACRO def.mac CANNOT BE OPENED - IT IS NOT WRITTEN"),
    (8064, "THE EXPERIMENT FILE CANNOT BE RUN: A COMMAND, OR IT CANNOT BE OPENED"),
    (8065, "THE STEP COUNT MUST BE 1 OR MORE, AND AT MOST 99 WITH TWO STEPPED TAGS"),
    (8066, "100 PARAMETERS ARE LISTED ALREADY - NOTHING ADDED"),
    (8067, "THIS SET-UP MACRO CANNOT BE OPENED - IT IS NOT WRITTEN:"),
    (8068, "THIS LOAD FILE CANNOT BE OPENED - IT IS NOT WRITTEN:"),
    (8069, "NEITHER FILE CAN BE OPENED - THE LOAD FILE IS NOT WRITTEN EITHER:"),
    (9995, "THE SCRATCH FILE CANNOT BE OPENED - THE SCREEN TAKES ITS PLACE"),
]

# Messages of one module's file only (a code the base file uses otherwise).
MODULE_MESSAGES = {
    7: [
        (999, "A TYPE 1 SPECIES MUST HOLD ONE COMPONENT, AND NONE NEGATIVELY"),
        (7059, "A DIAGRAM NEEDS TWO AXES, EVERY COMPONENT FIXED, T AND TOTALS ABOVE 0"),
        (7060, "A TABLE OF THE PREDOMINANCE DIAGRAM IS FULL - THE DIAGRAM STOPS"),
        (9997, "THE ENTIRE DIAGRAM IS OVER-CONSTRAINED"),
    ],
}


def entry_line(key, text, help_record):
    if len(key) > 20 or len(text) > 55:
        raise SystemExit("entry too long: " + key + " / " + text)
    return key.ljust(20) + text.ljust(55) + str(help_record).rjust(5)


# Capacities of the menu tables that load a menu file.
MAX_MENUS = 100
MAX_MENU_ENTRIES = 100
MAX_ENTRIES = 600


def check_capacity(module, menus):
    entries = 0
    for number, keys, second in menus:
        if len(keys) + len(second) > MAX_MENU_ENTRIES:
            raise SystemExit("module %d: menu %d has more than %d entries" % (module, number, MAX_MENU_ENTRIES))
        entries += len(keys) + len(second)
    if len(menus) > MAX_MENUS or entries > MAX_ENTRIES:
        raise SystemExit("module %d: %d menus and %d entries do not fit the menu tables (%d, %d)"
                         % (module, len(menus), entries, MAX_MENUS, MAX_ENTRIES))


def write_file(module, records):
    fnum = file_number(module)
    menus = [(41, module_menu(module), [])] + shared_menus(module)
    check_capacity(module, menus)
    lines = [" %d" % len(menus)]
    for number, keys, second in menus:
        lines.append(" %d" % number)
        lines.append(" %d %d 0" % (len(keys), len(second)))
        for key, text in keys + second:
            lines.append(entry_line(key, text, records.get((fnum, number, key), 0)))
    messages = sorted(MESSAGES + MODULE_MESSAGES.get(module, []))
    lines.append(" %d" % len(messages))
    for code, text in messages:
        if len(text) > 72:
            raise SystemExit("message too long: %d" % code)
        lines.append("%4d %s" % (code, text))
    path = os.path.join(PREFIX, "menu%02d" % fnum)
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


PROGRAM_FILE = 99
MAIN_FILE = 1


def main_file_parts():
    """The title and the message lines of file 1, as they stand."""
    with open(os.path.join(PREFIX, "menu%02d" % MAIN_FILE), encoding="latin-1") as f:
        lines = f.read().split("\n")
    title = lines[0]
    at = 1
    for _ in range(int(lines[at])):
        counts = [int(n) for n in lines[at + 2].split()]
        at += 3 + sum(counts)
    messages = int(lines[at])
    return title, lines[at + 1:at + 1 + messages]


def write_program_file():
    title, messages = main_file_parts()
    lines = [title, " 0", " %d" % len(messages)] + messages
    path = os.path.join(PREFIX, "menu%02d" % PROGRAM_FILE)
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def main():
    records = help_records()
    for module in MODULES:
        write_file(module, records)
    write_program_file()


if __name__ == "__main__":
    main()

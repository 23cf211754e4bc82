# The regression library: curve fits, curve evaluation, correlation and bands (no widgets).
target_sources(expgel PRIVATE
    regression/Functions.cpp regression/Functions.h
    regression/MathVector.cpp regression/MathVector.h
    regression/MatrixErrors.h
    regression/NotEnoughValues.h
    regression/RegressionMethods.cpp regression/RegressionMethods.h
    regression/RegressionModel.cpp regression/RegressionModel.h
    regression/StrictPow.h
    regression/StudentT.cpp regression/StudentT.h
    regression/ZeroVarianceException.h)

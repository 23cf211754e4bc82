# The regression state of a window and its runs on a worker.
target_sources(expgel PRIVATE
    RegressionBean.cpp RegressionBean.h
    RegressionData.cpp RegressionData.h)

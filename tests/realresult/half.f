      REAL FUNCTION HALF(X)
      REAL X
      HALF = X / 2
      END

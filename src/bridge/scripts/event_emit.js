(function () {
  const deliver = window['__RAW_delivery_function__'];
  if (deliver) deliver({ event: '__RAW_event__', payload: __RAW_payload__ }, [__RAW_ids__]);
})();
